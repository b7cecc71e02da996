#include "logic/files/pixel_runs.h"

#include <array>
#include <bit>
#include <cstring>

namespace vd {
namespace {

constexpr int kPixelsPerByte = 8;
constexpr uint64_t kLowBits = 0x0101010101010101;  // bit 0 of each of 8 bytes

// Bit 0 of each of 8 bytes gathered into one plane byte, byte i to bit 7 - i: the multiply moves
// bit 8i to bit 63 - i, and no two of its partial products meet in the top byte.
uint8_t gatherLowBits(uint64_t bytes) {
  return static_cast<uint8_t>(((bytes & kLowBits) * 0x8040201008040201) >> 56);
}

// 8 bytes as one number, the first in the low byte whatever the host's byte order.
uint64_t load8(const uint8_t* bytes) {
  uint64_t v;
  std::memcpy(&v, bytes, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}
void store8(uint8_t* bytes, uint64_t v) {
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  std::memcpy(bytes, &v, sizeof v);
}

int byteAt(int x, int y) { return y * kRowBytes + x / kPixelsPerByte; }

}  // namespace

void readRun(const Page& page, int y, int x, std::span<uint8_t> out) {
  const int n = static_cast<int>(out.size());
  int i = 0;
  for (; i < n && (x + i) % kPixelsPerByte != 0; ++i)
    out[i] = static_cast<uint8_t>(page.pixel(x + i, y));
  for (int at = byteAt(x + i, y); i + kPixelsPerByte <= n; i += kPixelsPerByte, ++at) {
    store8(&out[i], page.eightPixels(at));
  }
  for (; i < n; ++i) out[i] = static_cast<uint8_t>(page.pixel(x + i, y));
}

void writeRun(Page& page, int y, int x, std::span<const uint8_t> numbers) {
  const int n = static_cast<int>(numbers.size());
  int i = 0;
  for (; i < n && (x + i) % kPixelsPerByte != 0; ++i) page.setPixel(x + i, y, numbers[i]);
  for (int at = byteAt(x + i, y); i + kPixelsPerByte <= n; i += kPixelsPerByte, ++at) {
    const uint64_t v = load8(&numbers[i]);
    page.plane[kBlue][at] = gatherLowBits(v);
    page.plane[kRed][at] = gatherLowBits(v >> 1);
    page.plane[kGreen][at] = gatherLowBits(v >> 2);
    page.plane[kIntensity][at] = gatherLowBits(v >> 3);
  }
  for (; i < n; ++i) page.setPixel(x + i, y, numbers[i]);
}

}  // namespace vd
