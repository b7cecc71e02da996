#pragma once
#include <string>

#include "logic/shared/tile_table.h"

namespace vd {

class Machine;
class WorkSegment;
class Session;
class FileMenu;
class FileOperation;
class MenuScreen;

// The tile set as a ".PTN" memory image: 1024 bytes of the tile table and the end byte 1Ah.
class PatternFile {
 public:
  PatternFile(Machine& machine, WorkSegment& segment, TileStrings& tileStrings, Session& session,
              FileMenu& menu, FileOperation& operation, MenuScreen& screen)
      : m_(machine),
        seg_(segment),
        tiles_(tileStrings),
        session_(session),
        menu_(menu),
        operation_(operation),
        screen_(screen) {}

  enum class SaveEnd { kMenuAgain, kNextPass };
  // File-menu choice 1; an empty name asks for the file menu again.
  SaveEnd save();
  void load();  // file-menu choice 2

 private:
  // Copies the file's bytes (without a final 1Ah) over the tile table; bytes past the table's
  // 1024 are not taken.
  void loadTileTable(const std::string& path);
  void completed(const std::string& name);  // "完了", the pattern name, names on the screen

  Machine& m_;
  WorkSegment& seg_;
  TileStrings& tiles_;
  Session& session_;
  FileMenu& menu_;
  FileOperation& operation_;
  MenuScreen& screen_;
};

}  // namespace vd
