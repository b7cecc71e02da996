/*
 * Converts one picture file to a PNG: reads its bytes, chooses a palette, cuts out the region as
 * palette numbers, then magnifies and writes the result. Writing is the last step, so an earlier
 * failure does not touch the PNG path.
 */
#include "convert/picture_export.h"

#include <algorithm>

#include "convert/convert_error.h"
#include "convert/file_bytes.h"
#include "convert/indexed_image.h"
#include "convert/palette_source.h"
#include "convert/png_output.h"
#include "logic/files/palette_file.h"
#include "platform/graphics.h"

namespace vd {
namespace {

// One byte a pixel: 640 x 400 = 256000; bytes beyond that are not read.
constexpr size_t kMostBytes = size_t{kScreenWidth} * kScreenHeight;  // the largest region

PaletteModel::Table paletteFor(const std::filesystem::path& picture,
                               const std::filesystem::path& png, const ExportSettings& settings) {
  if (settings.palette) return *settings.palette;
  const std::filesystem::path beside = findBeside(picture, PaletteFile::kExtension);
  if (beside.empty()) return PaletteModel::kDefault;
  // The output name may be freely chosen, so it could be that of the palette file about to be
  // read.
  refuseToOverwrite(beside, png);
  return readPaletteFile(beside);
}

}  // namespace

void exportPicture(const std::filesystem::path& picture, const std::filesystem::path& png,
                   const ExportSettings& settings) {
  refuseToOverwrite(picture, png);
  const std::vector<uint8_t> bytes = readFileBytes(picture, kMostBytes);
  if (bytes.empty()) failOn(picture, "holds no picture (empty file)");
  const PaletteModel::Table palette = paletteFor(picture, png, settings);

  IndexedImage image;
  image.width = settings.region.width();
  image.height = settings.region.height();
  image.index = drawnNumbers(bytes, settings.region);
  // Colours are added in palette order, so a palette number is also its index in the PNG. The
  // transparent entry follows them, at the index that kUnreached must equal.
  for (const auto& levels : palette) image.colours.push_back(displayColour(levels));
  // The transparent entry only when it is used: 16 colours make a 4-bit PNG.
  if (std::find(image.index.begin(), image.index.end(), kUnreached) != image.index.end())
    image.colours.push_back(0);
  writePicture(png, magnify(image, settings.scale, settings.aspect));
}

}  // namespace vd
