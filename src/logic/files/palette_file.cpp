#include "logic/files/palette_file.h"

#include <string>

#include "logic/files/palette_colours.h"
#include "logic/program_state.h"
#include "platform/error.h"

namespace vd {
namespace {

constexpr int kFile = 2;
constexpr int kColourField = 0, kDvField = 1;
constexpr int kFirstRecord = 1;

}  // namespace

void PaletteFile::open() {
  Dos& dos = p_.m.dos;
  dos.openRecordFile(p_.menu.path(p_.screen.IMNAME + kExtension), kFile);
  dos.bindFields(kFile, {SPAN1, DA});
  MAX = static_cast<float>(dos.recordCount(kFile));
}

void PaletteFile::save() {
  openForSave();
  writeLevels();
}

void PaletteFile::openForSave() {
  Dos& dos = p_.m.dos;
  open();
  if (!dos.isWritable(kFile)) throw MachineError(err::kWriteProtected);
  // Reading the old record first keeps its bytes after the two fields.
  if (MAX != 0) dos.recordRead(kFile, kFirstRecord);
}

void PaletteFile::writeLevels() {
  Dos& dos = p_.m.dos;
  const std::string colours = paletteColours(p_.palette.table());
  const char dv[DA] = {static_cast<char>(RT & 0xFF), static_cast<char>(RT >> 8)};
  dos.leftFill(kFile, kColourField, colours);
  dos.leftFill(kFile, kDvField, std::string_view(dv, DA));
  dos.recordWrite(kFile, kFirstRecord);
  dos.close(kFile);
}

void PaletteFile::read() {
  Dos& dos = p_.m.dos;
  PaletteModel& pal = p_.palette;
  open();
  if (MAX == 0) {
    dos.close(kFile);
    return;
  }
  dos.recordRead(kFile, kFirstRecord);
  pal.loadTable(tableOfColours(dos.fieldText(kFile, kColourField)));
  dos.close(kFile);
}

}  // namespace vd
