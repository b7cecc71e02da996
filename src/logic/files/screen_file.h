#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/screen_format.h"

namespace vd {

class Machine;
class Session;
class FileMenu;
class FileOperation;
class MenuScreen;
class PaletteFile;

// A region of the picture as a ".p16" record file of pixel palette numbers.
class ScreenFile {
 public:
  ScreenFile(Machine& machine, Session& session, FileMenu& menu, FileOperation& operation,
             MenuScreen& screen, PaletteFile& paletteFile)
      : m_(machine),
        session_(session),
        menu_(menu),
        operation_(operation),
        screen_(screen),
        paletteFile_(paletteFile) {}

  static constexpr int kImageFile = 1;  // the record file number of the image

  // The part of the picture a save or a load covers, corners included.
  struct Region {
    float firstX = screen_format::kFirstX;  // XF
    float lastX = screen_format::kLastX;    // XE
    float firstY = screen_format::kFirstY;  // YF
    float lastY = screen_format::kLastY;    // YE
  };

  void save();  // file-menu choice 3
  void load();  // file-menu choice 4

  const Region& region() const { return region_; }
  void resetRegion() { region_ = Region{}; }  // the whole picture
  // The record the image file was last at; after a full drive, the one that found no room.
  int16_t record() const { return record_; }

 private:
  bool regionValid() const;
  // Name and region prompt with the region test and the name rules; the name typed.
  std::string askNameAndRegion(std::string_view shortPrompt, std::string_view longPrompt);
  void openImage(const std::string& name);  // record file 1 at the name's file, fields PLT, PLT1
  bool openExistingImage(const std::string& name);  // the same if the file exists; else false
  void overwriteQuestion();
  void loadQuestion();
  // Page 0 drawn and shown, console window over the whole screen.
  void toPicture();
  // Back on the pattern-edit screen, region reset.
  void toEditScreen();
  void completed(const std::string& name);  // "完了", the picture name, names on the screen
  // The tail of a save and a load: the pixels go between the picture and the image file, then
  // the pattern-edit screen is back, the palette file beside the image follows, and the names
  // show the new picture.
  void transfer(const std::string& name, const std::function<void()>& pixels,
                const std::function<void()>& palette);

  void writePixels();
  void writeRecords(std::span<const uint8_t> records);  // whole records after record_
  void writeRecord(std::span<const uint8_t> stream);    // the record's bytes from offset 0
  void drawPixels(double records);
  std::span<const uint8_t> readRecord();  // record record_ into the buffer: its bytes

  Machine& m_;
  Session& session_;
  FileMenu& menu_;
  FileOperation& operation_;
  MenuScreen& screen_;
  PaletteFile& paletteFile_;
  Region region_;
  int16_t record_ = 0;  // REC
  // Full records a save gathers before writing them; kept between saves, so that a save does
  // not allocate (and fault in) a picture's worth of memory each time.
  std::vector<uint8_t> gathered_;
};

}  // namespace vd
