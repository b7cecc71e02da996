#include "logic/files/palette_file.h"

#include <string>

#include "logic/files/file_menu.h"
#include "logic/files/palette_colours.h"
#include "logic/palette/palette_model.h"
#include "platform/error.h"
#include "platform/machine/machine.h"

namespace vd {
namespace {

constexpr int kFile = 2;
constexpr int kColourField = 0, kDvField = 1;
constexpr int kFirstRecord = 1;

}  // namespace

double PaletteFile::open(const std::string& imageName) {
  Dos& dos = m_.dos;
  dos.openRecordFile(menu_.path(imageName + kExtension), kFile);
  dos.bindFields(kFile, {kLevelBytes, kLineEndBytes});
  return dos.recordCount(kFile);
}

void PaletteFile::save(const std::string& imageName) {
  openForSave(imageName);
  writeLevels();
}

void PaletteFile::openForSave(const std::string& imageName) {
  Dos& dos = m_.dos;
  const double records = open(imageName);
  if (!dos.isWritable(kFile)) throw MachineError(err::kWriteProtected);
  // Reading the old record first keeps its bytes after the two fields.
  if (records != 0) dos.recordRead(kFile, kFirstRecord);
}

void PaletteFile::writeLevels() {
  Dos& dos = m_.dos;
  const std::string colours = paletteColours(palette_.table());
  const char dv[kLineEndBytes] = {static_cast<char>(kLineEnd & 0xFF),
                                  static_cast<char>(kLineEnd >> 8)};
  dos.leftFill(kFile, kColourField, colours);
  dos.leftFill(kFile, kDvField, std::string_view(dv, kLineEndBytes));
  dos.recordWrite(kFile, kFirstRecord);
  dos.close(kFile);
}

void PaletteFile::read(const std::string& imageName) {
  Dos& dos = m_.dos;
  PaletteModel& pal = palette_;
  if (open(imageName) == 0) {
    dos.close(kFile);
    return;
  }
  dos.recordRead(kFile, kFirstRecord);
  pal.loadTable(tableOfColours(dos.fieldText(kFile, kColourField)));
  dos.close(kFile);
}

}  // namespace vd
