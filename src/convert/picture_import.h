#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "convert/png_reader.h"
#include "logic/palette/palette_model.h"

namespace vd {

// A picture made ready for a screen image file and its palette file.
// What see-through pixels are put on: a colour 0xRRGGBB, given or white.
struct Background {
  uint32_t rgb = 0xFFFFFF;
  bool given = false;
};

struct ImportedPicture {
  std::vector<uint8_t> stream;  // palette numbers row by row; a transparent end is left out
  PaletteModel::Table palette;
  int colours = 0;                  // distinct colours used
  std::optional<double> meanError;  // when the colours were reduced
  size_t seeThrough = 0;            // pixels put on the background
};

constexpr int kMostColours = 16;

// The picture's colours rounded to the display's 4 bits a gun; at most 16 of them, or, with
// `reduce`, brought down to 16. A colour of the default palette keeps its palette number, the
// others take the free numbers in the order they first appear. See-through pixels are put on
// the background (blended by their alpha) before anything else; only when no background is
// given, a transparent end (every pixel from a multiple of 256 on, as an export of a short file
// has) is left out of the file instead. Throws ConvertError naming `file`.
ImportedPicture importPicture(const RgbaImage& image, bool reduce, const Background& background,
                              const std::filesystem::path& file);

}  // namespace vd
