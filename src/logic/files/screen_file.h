#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "logic/files/screen_format.h"

namespace vd {

struct ProgramState;
class PaletteFile;

// A region of the picture as a ".p16" record file of pixel palette numbers.
class ScreenFile {
 public:
  explicit ScreenFile(ProgramState& p) : p_(p) {}

  static constexpr int kFile = 1;  // file number of the image file
  static constexpr const char* kExtension = ".p16";

  float XF = 0, XE = 639, YF = 0, YE = 399;  // region
  std::string IMNAME, SRENGE1;
  std::string SIMNAME2;
  float SF = 0;  // 0 saving, 1 loading
  // A loaded byte from CP up is drawn as its CP-th part.
  static constexpr int CP = screen_format::kByteLimit;
  float MAX = 0;
  int16_t REC = 0, ST = 128, ST1 = 128;

  void save();  // file-menu choice 3
  void load();  // file-menu choice 4

 private:
  bool regionValid() const;
  void resetRegion();
  // Name and region prompt with the region test and the name rules; sets SIMNAME2.
  void askNameAndRegion(std::string_view shortPrompt, std::string_view longPrompt);
  void openImage();  // record file 1 at SRENGE1 with fields PLT, PLT1
  void overwriteQuestion();
  void loadQuestion();
  // Page 0 drawn and shown, console window over the whole screen.
  void toPicture();
  // Back on the pattern-edit screen, region reset.
  void toEditScreen();
  void completed();  // "完了", the picture name, names on the screen
  // The tail of a save and a load: the pixels go between the picture and the image file, then
  // the pattern-edit screen is back, the palette file beside the image follows, and the names
  // show the new picture.
  void transfer(void (ScreenFile::*pixels)(), void (PaletteFile::*palette)());

  void writePixels();
  void writeRecords(std::span<const uint8_t> records);  // whole records after REC
  void writeRecord(std::span<const uint8_t> stream);    // the record's bytes from offset 0
  void drawPixels();
  bool nextRecord();  // false when the stream has ended

  ProgramState& p_;
};

}  // namespace vd
