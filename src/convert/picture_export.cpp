/*
 * Draws a region of a screen image file as a PNG. The file's bytes become palette numbers, the
 * palette becomes the colour table they index, and the result is magnified and written. The PNG is
 * begun only after the picture and its palette have been read.
 */
#include "convert/picture_export.h"

#include <algorithm>

#include "convert/convert_error.h"
#include "convert/file_bytes.h"
#include "convert/indexed_image.h"
#include "convert/palette_source.h"
#include "convert/png_output.h"
#include "formats/file_names.h"
#include "platform/dos/dos.h"
#include "platform/graphics.h"

namespace vd {
namespace {

constexpr size_t kMostBytes = size_t{kScreenWidth} * kScreenHeight;  // the largest region

}  // namespace

std::filesystem::path paletteFileFor(const std::filesystem::path& picture) {
  return findBeside(picture, file_names::kPaletteExtension);
}

ExportedPicture exportPicture(const std::filesystem::path& picture,
                              const std::filesystem::path& besidePalette,
                              const std::filesystem::path& png, const ExportSettings& settings) {
  const std::vector<uint8_t> bytes = readFileBytes(picture, kMostBytes);
  if (bytes.empty()) failOn(picture, "holds no picture (empty file)");
  PaletteModel::Table palette = PaletteModel::kDefault;
  // A palette in the settings wins, so the one beside is then not even opened and cannot fail the
  // export.
  if (settings.palette) {
    palette = *settings.palette;
  } else if (!besidePalette.empty()) {
    palette = readPaletteFile(besidePalette);
  }

  IndexedImage image;
  image.width = settings.region.width();
  image.height = settings.region.height();
  image.index = screen_format::drawnNumbers(bytes, settings.region);
  // Entry order is kept, so a palette number serves directly as an index; the transparent colour,
  // when added, comes after them all.
  for (const auto& levels : palette) image.colours.push_back(displayColour(levels));
  // The transparent entry only when it is used: 16 colours make a 4-bit PNG.
  const auto end = image.index.end();
  if (std::find(image.index.begin(), end, screen_format::kUnreached) != end)
    image.colours.push_back(0);
  const IndexedImage shown = magnify(image, settings.scale, settings.aspect);
  writePicture(png, shown);
  // Rounded up to whole records: 300 bytes count as 2 records, 512 pixels.
  const size_t records = (bytes.size() + kRecordBytes - 1) / kRecordBytes;
  return {shown.width, shown.height, records * kRecordBytes};
}

}  // namespace vd
