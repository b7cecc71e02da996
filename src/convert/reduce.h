#pragma once
#include <cstdint>
#include <vector>

#include "convert/png_reader.h"

namespace vd {

// A picture brought down to a few colours the display can show.
struct Reduction {
  std::vector<uint32_t> colour;  // 0xRRGGBB of each of the first `pixels` pixels, 4 bits a gun
  double meanError = 0;          // mean difference from the picture per gun, in 8-bit levels
};

// The first `pixels` pixels of the picture (row by row) reduced to at most `colours` colours by
// libimagequant, after rounding every pixel to the 4096 colours of the display.
Reduction reduceColours(const RgbaImage& image, size_t pixels, int colours);

// An 8-bit level rounded to the nearest the display shows (a multiple of 17).
constexpr uint8_t displayLevel(uint8_t level) {
  constexpr int kStep = 17;  // 255 / 15
  return static_cast<uint8_t>((level + kStep / 2) / kStep * kStep);
}

}  // namespace vd
