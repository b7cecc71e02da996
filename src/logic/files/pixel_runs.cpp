#include "logic/files/pixel_runs.h"

#include <array>
#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VD_HAVE_AVX2_PATH 1
#endif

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

#ifdef __SSE2__
constexpr int kBlockPixels = 16;

// Pixels x .. x + 15 of a row from 16 palette numbers, two plane bytes per plane. The bytes of
// each half are put in reverse order (the leftmost pixel is a plane byte's bit 7), then a plane's
// bit of every byte is moved to its top bit, where one instruction gathers all sixteen.
void writeBlock(Page& page, int at, const uint8_t* numbers) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(numbers));
  v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
  v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
  v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
  const auto put = [&](int plane, const __m128i& top) {
    // The low byte (the left eight pixels) first: x86 is little-endian.
    const auto bits = static_cast<uint16_t>(_mm_movemask_epi8(top));
    std::memcpy(&page.plane[plane][at], &bits, sizeof bits);
  };
  put(kBlue, _mm_slli_epi16(v, 7));
  put(kRed, _mm_slli_epi16(v, 6));
  put(kGreen, _mm_slli_epi16(v, 5));
  put(kIntensity, _mm_slli_epi16(v, 4));
}
#endif

#ifdef VD_HAVE_AVX2_PATH
constexpr int kWideBlockPixels = 32;

__attribute__((target("avx2"), always_inline)) inline void putWide(Page& page, int plane, int at,
                                                                   __m256i top) {
  const auto bits = static_cast<uint32_t>(_mm256_movemask_epi8(top));
  std::memcpy(&page.plane[plane][at], &bits, sizeof bits);
}

// As writeBlock for `blocks` blocks of 32 pixels from x, where the processor has AVX2: one shuffle
// puts each group of eight bytes in reverse order, and each plane's four bytes come from one
// gather.
__attribute__((target("avx2"))) void writeWideBlocks(Page& page, int at, const uint8_t* numbers,
                                                     int blocks) {
  const __m256i reverseEights =
      _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8,  //
                       7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
  for (int b = 0; b < blocks; ++b, at += kWideBlockPixels / kPixelsPerByte) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(numbers));
    numbers += kWideBlockPixels;
    v = _mm256_shuffle_epi8(v, reverseEights);
    putWide(page, kBlue, at, _mm256_slli_epi16(v, 7));
    putWide(page, kRed, at, _mm256_slli_epi16(v, 6));
    putWide(page, kGreen, at, _mm256_slli_epi16(v, 5));
    putWide(page, kIntensity, at, _mm256_slli_epi16(v, 4));
  }
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");
#endif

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
  int at = byteAt(x + i, y);
#ifdef VD_HAVE_AVX2_PATH
  if (kHasAvx2) {
    const int blocks = (n - i) / kWideBlockPixels;
    writeWideBlocks(page, at, &numbers[i], blocks);
    i += blocks * kWideBlockPixels;
    at += blocks * (kWideBlockPixels / kPixelsPerByte);
  }
#endif
#ifdef __SSE2__
  for (; i + kBlockPixels <= n; i += kBlockPixels, at += kBlockPixels / kPixelsPerByte) {
    writeBlock(page, at, &numbers[i]);
  }
#endif
  for (; i + kPixelsPerByte <= n; i += kPixelsPerByte, ++at) {
    const uint64_t v = load8(&numbers[i]);
    page.plane[kBlue][at] = gatherLowBits(v);
    page.plane[kRed][at] = gatherLowBits(v >> 1);
    page.plane[kGreen][at] = gatherLowBits(v >> 2);
    page.plane[kIntensity][at] = gatherLowBits(v >> 3);
  }
  for (; i < n; ++i) page.setPixel(x + i, y, numbers[i]);
}

}  // namespace vd
