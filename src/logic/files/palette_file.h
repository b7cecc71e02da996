#pragma once
#include <cstdint>

namespace vd {

struct ProgramState;

// The ".C16" palette file beside a screen image: record 1 holds the 48 levels and 0Dh 0Ah.
class PaletteFile {
 public:
  explicit PaletteFile(ProgramState& p) : p_(p) {}

  static constexpr int SPAN1 = 48;     // colour field: 16 entries x red, green, blue
  static constexpr int DA = 2;         // DV field
  static constexpr int16_t RT = 2573;  // 0A0Dh: the bytes 0Dh 0Ah
  static constexpr const char* kExtension = ".C16";

  float MAX = 0;  // records in the file

  void save();  // openForSave() then writeLevels()
  // Opens the file for a save and reads its old record; 61 when the file cannot be written.
  void openForSave();
  void writeLevels();  // the levels and 0Dh 0Ah into record 1; closes the file
  void read();

 private:
  void open();  // file 2 at the image's path with ".C16", fields SPAN1 and DA; MAX

  ProgramState& p_;
};

}  // namespace vd
