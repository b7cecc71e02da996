#pragma once
#include <cstdint>
#include <vector>

namespace vd {

// A picture as indices into a table of colours (0xAARRGGBB, alpha 0 transparent): the form in
// which every picture the converters make is written.
struct IndexedImage {
  int width = 0, height = 0;
  std::vector<uint8_t> index;  // row by row, width x height
  std::vector<uint32_t> colours;
};

constexpr uint32_t kOpaque = 0xFF000000;

// Whole factors, nearest-neighbour; with `aspect` the rows are stretched a further 6:5, so that a
// 640 x 400 picture gives the 640 x 480 of a 4:3 monitor.
IndexedImage magnify(const IndexedImage& image, int scale, bool aspect);

}  // namespace vd
