#pragma once
#include <string>

namespace vd {

struct ProgramState;

// The tile set as a ".PTN" memory image: 1024 bytes of the tile table and the end byte 1Ah.
class PatternFile {
 public:
  explicit PatternFile(ProgramState& p) : p_(p) {}

  enum class SaveEnd { kMenuAgain, kNextPass };
  // File-menu choice 1; an empty name asks for the file menu again.
  SaveEnd save();
  void load();  // file-menu choice 2

 private:
  // Copies the file's bytes (without a final 1Ah) over the tile table; bytes past the table's
  // 1024 are not taken.
  void loadTileTable(const std::string& path);
  void completed(const std::string& name);  // "完了", the pattern name, names on the screen

  ProgramState& p_;
};

}  // namespace vd
