#pragma once
#include <cstdint>
#include <string>

namespace vd {

class Machine;
class FileMenu;
class PaletteModel;

// The ".C16" palette file beside a screen image (formats/palette_format.h), read and written
// through record file 2.
class PaletteFile {
 public:
  PaletteFile(Machine& machine, const FileMenu& menu, PaletteModel& palette)
      : m_(machine), menu_(menu), palette_(palette) {}

  // The palette file of the image `imageName` (its name without extension) in the menu's folder.
  void save(const std::string& imageName);  // openForSave() then writeLevels()
  // Opens the file for a save and reads its old record; 61 when the file cannot be written.
  void openForSave(const std::string& imageName);
  void writeLevels();  // the levels and 0Dh 0Ah into record 1; closes the file
  void read(const std::string& imageName);

 private:
  // File 2 with the levels and DV fields; the number of records it holds (MAX).
  double open(const std::string& imageName);

  Machine& m_;
  const FileMenu& menu_;
  PaletteModel& palette_;
};

}  // namespace vd
