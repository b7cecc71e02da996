#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "convert/png_reader.h"
#include "logic/palette/palette_model.h"

namespace vd {

// A picture made ready for a screen image file and its palette file.
struct ImportedPicture {
  std::vector<uint8_t> stream;  // palette numbers row by row; a transparent end is left out
  PaletteModel::Table palette;
  int colours = 0;                  // distinct colours used
  std::optional<double> meanError;  // when the colours were reduced
};

constexpr int kMostColours = 16;

// The picture's colours rounded to the display's 4 bits a gun; at most 16 of them, or, with
// `reduce`, brought down to 16. A colour of the default palette keeps its palette number, the
// others take the free numbers in the order they first appear. A transparent end (every pixel
// from a multiple of 256 on, as an export of a short file has) is left out of the file; other
// see-through pixels are refused.
// Throws ConvertError naming `file`.
ImportedPicture importPicture(const RgbaImage& image, bool reduce,
                              const std::filesystem::path& file);

}  // namespace vd
