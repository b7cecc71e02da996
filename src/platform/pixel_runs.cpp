#include "platform/pixel_runs.h"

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

// Pixels x .. x + 15 of a row from 16 palette numbers, two plane bytes per plane. The numbers of
// each half are put in reverse order (the leftmost pixel is a plane byte's bit 7), then a plane's
// bit of every number is moved to its byte's top bit, where one instruction gathers all sixteen.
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
constexpr int kWideBlockPixels = 64;

// 32 palette numbers, each group of eight in reverse order (the leftmost pixel is a plane
// byte's bit 7).
__attribute__((target("avx2"), always_inline)) inline __m256i reversedEights(const uint8_t* at) {
  const __m256i reverseEights =
      _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8,  //
                       7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
  return _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)),
                             reverseEights);
}

// A plane's bits of 64 pixels, gathered from both halves' top bits after the shift.
template <int kShift>
__attribute__((target("avx2"), always_inline)) inline uint64_t planeBits(__m256i left,
                                                                         __m256i right) {
  const auto low = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(left, kShift)));
  const auto high = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(right, kShift)));
  return uint64_t{high} << 32 | low;
}

// As writeBlock for `blocks` blocks of 64 pixels, where the processor has AVX2: one shuffle puts
// each group of eight numbers in reverse order, and each plane's eight bytes come from two
// gathers and go to the page in one store.
__attribute__((target("avx2"))) void writeWideBlocks(Page& page, int at, const uint8_t* numbers,
                                                     int blocks) {
  for (int b = 0; b < blocks; ++b, at += kWideBlockPixels / kPixelsPerByte) {
    const __m256i left = reversedEights(numbers);
    const __m256i right = reversedEights(numbers + kWideBlockPixels / 2);
    numbers += kWideBlockPixels;
    const uint64_t planes[] = {planeBits<7>(left, right), planeBits<6>(left, right),
                               planeBits<5>(left, right), planeBits<4>(left, right)};
    for (int p = 0; p < kPlaneCount; ++p) std::memcpy(&page.plane[p][at], &planes[p], 8);
  }
}
#endif

}  // namespace

std::string_view packingName(Packing packing) {
  constexpr std::string_view kNames[] = {"portable", "SSE2", "AVX2"};
  return kNames[static_cast<int>(packing)];
}

bool canPack(Packing packing) {
#ifdef VD_HAVE_AVX2_PATH
  // The processor's answer includes whether the system saves the AVX registers.
  if (packing == Packing::kAvx2) return __builtin_cpu_supports("avx2");
#endif
#ifdef __SSE2__
  if (packing == Packing::kSse2) return true;
#endif
  return packing == Packing::kEights;
}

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
  // Asked of the processor on the first load rather than at start-up.
  static const Packing fastest = canPack(Packing::kAvx2)   ? Packing::kAvx2
                                 : canPack(Packing::kSse2) ? Packing::kSse2
                                                           : Packing::kEights;
  writeRun(page, y, x, numbers, fastest);
}

void writeRun(Page& page, int y, int x, std::span<const uint8_t> numbers, Packing packing) {
  const int n = static_cast<int>(numbers.size());
  int i = 0;
  for (; i < n && (x + i) % kPixelsPerByte != 0; ++i) page.setPixel(x + i, y, numbers[i]);
  int at = byteAt(x + i, y);
#ifdef VD_HAVE_AVX2_PATH
  if (packing == Packing::kAvx2 && n - i >= kWideBlockPixels) {
    const int blocks = (n - i) / kWideBlockPixels;
    writeWideBlocks(page, at, numbers.data() + i, blocks);
    i += blocks * kWideBlockPixels;
    at += blocks * (kWideBlockPixels / kPixelsPerByte);
  }
#endif
#ifdef __SSE2__
  for (; packing != Packing::kEights && i + kBlockPixels <= n;
       i += kBlockPixels, at += kBlockPixels / kPixelsPerByte) {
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
