#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace vd {

// A rectangle of the picture, both ends included.
struct Region {
  int x1 = 0, x2 = 639, y1 = 0, y2 = 399;
  int width() const { return x2 - x1 + 1; }
  int height() const { return y2 - y1 + 1; }
  bool valid() const;  // on the screen and at least 2 x 2, as the painter requires
};

// Marks a pixel of the region that a screen image file's stream does not reach.
constexpr uint8_t kUnreached = 16;

// The palette numbers the painter's load draws into `region` from the bytes of a screen image
// file, row by row; kUnreached where the file ends first. The stream is the file's whole
// records, a last short record read with zeros.
std::vector<uint8_t> drawnNumbers(std::span<const uint8_t> fileBytes, const Region& region);

// The bytes of a new screen image file holding `stream`, as the painter writes them: whole
// 256-byte records, the last one's unused bytes repeating the record before it (zero when
// there is only one).
std::vector<uint8_t> screenFileBytes(std::span<const uint8_t> stream);

}  // namespace vd
