/*
 * Enlarges an indexed picture by repeating its pixels, so no new colours arise and the colour
 * table is copied unchanged.
 */
#include "convert/indexed_image.h"

#include <algorithm>

namespace vd {
namespace {

constexpr int kAspectNumerator = 6, kAspectDenominator = 5;  // 400 rows shown as 480

}  // namespace

IndexedImage magnify(const IndexedImage& image, int scale, bool aspect) {
  IndexedImage out;
  out.colours = image.colours;
  out.width = image.width * scale;
  out.height = image.height * scale;
  if (aspect) {
    // Adding half the divisor rounds to the nearest row: 400 rows give 480, and 3 rows give 4
    // (3.6).
    out.height = (out.height * kAspectNumerator + kAspectDenominator / 2) / kAspectDenominator;
  }
  out.index.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    // The source row under the middle of output row y.
    const int sy = static_cast<int>((2LL * y + 1) * image.height / (2LL * out.height));
    const uint8_t* from = &image.index[static_cast<size_t>(sy) * image.width];
    uint8_t* to = &out.index[static_cast<size_t>(y) * out.width];
    for (int x = 0; x < image.width; ++x) std::fill_n(to + x * scale, scale, from[x]);
  }
  return out;
}

}  // namespace vd
