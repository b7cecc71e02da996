/*
 * Carries the palette between the model and the first record of its file. Both directions start in
 * open(), which attaches the two fields to file 2, and the step that finishes the transfer closes
 * it, so openForSave() has to be followed by writeLevels().
 */
#include "logic/files/palette_file.h"

#include <string>

#include "formats/file_names.h"
#include "formats/palette_format.h"
#include "logic/files/file_menu.h"
#include "logic/palette/palette_model.h"
#include "platform/dos/dos.h"
#include "platform/error.h"
#include "platform/machine/machine.h"

namespace vd {
namespace {

constexpr int kFile = 2;
// Positions in the list given to bindFields(), so the two have to change together.
constexpr int kColourField = 0, kDvField = 1;
constexpr int kFirstRecord = palette_format::kRecord;

}  // namespace

double PaletteFile::open(const std::string& imageName) {
  Dos& dos = m_.dos;
  dos.openRecordFile(menu_.path(imageName + file_names::kPaletteExtension), kFile);
  dos.bindFields(kFile, {palette_format::kLevelBytes, palette_format::kLineEndBytes});
  return dos.recordCount(kFile);
}

void PaletteFile::save(const std::string& imageName) {
  openForSave(imageName);
  writeLevels();
}

void PaletteFile::openForSave(const std::string& imageName) {
  Dos& dos = m_.dos;
  const double records = open(imageName);
  // Thrown with file 2 still open; FileOperation::run() closes it when the save runs inside its
  // body.
  if (!dos.isWritable(kFile)) throw MachineError(err::kWriteProtected);
  // Reading the old record first keeps its bytes after the two fields.
  if (records != 0) dos.recordRead(kFile, kFirstRecord);
}

void PaletteFile::writeLevels() {
  Dos& dos = m_.dos;
  dos.leftFill(kFile, kColourField, palette_format::levelsField(palette_.table()));
  dos.leftFill(kFile, kDvField, palette_format::lineEndField());
  dos.recordWrite(kFile, kFirstRecord);
  dos.close(kFile);
}

void PaletteFile::read(const std::string& imageName) {
  Dos& dos = m_.dos;
  PaletteModel& pal = palette_;
  // A file with no records leaves the palette as it was.
  if (open(imageName) == 0) {
    dos.close(kFile);
    return;
  }
  dos.recordRead(kFile, kFirstRecord);
  pal.loadTable(palette_format::tableOfLevels(dos.fieldText(kFile, kColourField)));
  dos.close(kFile);
}

}  // namespace vd
