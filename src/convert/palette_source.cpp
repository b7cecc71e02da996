/*
 * Reads a palette file into a table of levels and turns an entry's levels into the colour
 * displayed. Import and export both use displayColour, so they agree on what a palette entry looks
 * like.
 */
#include "convert/palette_source.h"

#include <string>

#include "convert/convert_error.h"
#include "convert/indexed_image.h"
#include "convert/input_file.h"
#include "formats/palette_format.h"
#include "host/composer.h"
#include "platform/dos/dos.h"

namespace vd {
namespace {

// Only record 1 counts; a stream is read further only to learn its size.
constexpr size_t kStreamLimit = 64 * 1024;

}  // namespace

PaletteModel::Table readPaletteFile(const std::filesystem::path& file) {
  InputFile in(file);
  bool more = false;
  // A regular file's size is already known, so its first record is enough; a stream has to be read
  // through to be measured.
  const std::vector<uint8_t> bytes =
      in.readUpTo(in.isStream() ? kStreamLimit : kRecordBytes, &more);
  if (bytes.empty()) return PaletteModel::kDefault;
  const uint64_t size = in.isStream() ? bytes.size() : in.size();
  if (in.isStream() && more) failOn(file, "not a palette file: a stream of more than 64 KiB");
  // 512 bytes pass and 300 do not.
  if (size % kRecordBytes != 0) {
    failOn(file, "not a palette file: " + std::to_string(size) + " bytes, expected " +
                     std::to_string(kRecordBytes));
  }
  return palette_format::tableOfLevels(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), palette_format::kLevelBytes));
}

uint32_t displayColour(const std::array<uint8_t, 3>& levels) {
  const int code = PaletteModel::code(levels[PaletteModel::kRed], levels[PaletteModel::kGreen],
                                      levels[PaletteModel::kBlue]);
  // The alpha byte is set; callers wanting plain 0xRRGGBB mask it off.
  return kOpaque | Composer::rgbOfCode(static_cast<uint16_t>(code));
}

}  // namespace vd
