#include "logic/files/pixel_runs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "formats/screen_format.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#include <immintrin.h>
#define VD_HAVE_WIDE_PATHS 1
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

// The palette numbers of 16 file bytes: a byte's high half where it has one, else the byte.
__m128i paletteNumbers(__m128i bytes) {
  static_assert(screen_format::kByteLimit == 16);
  const __m128i high = _mm_and_si128(_mm_srli_epi16(bytes, 4), _mm_set1_epi8(0x0F));
  const __m128i small = _mm_cmpeq_epi8(high, _mm_setzero_si128());
  return _mm_or_si128(high, _mm_and_si128(small, bytes));
}

// Pixels x .. x + 15 of a row from 16 file bytes, two plane bytes per plane. The bytes of each
// half are put in reverse order (the leftmost pixel is a plane byte's bit 7), then a plane's bit
// of every byte is moved to its top bit, where one instruction gathers all sixteen.
void writeBlock(Page& page, int at, const uint8_t* bytes) {
  __m128i v = paletteNumbers(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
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

#ifdef VD_HAVE_WIDE_PATHS
constexpr int kWideBlockPixels = 64;

// The palette numbers of 32 file bytes, each group of eight in reverse order (the leftmost pixel
// is a plane byte's bit 7), as paletteNumbers does for 16.
__attribute__((target("avx2"), always_inline)) inline __m256i wideNumbers(const uint8_t* bytes) {
  const __m256i reverseEights =
      _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8,  //
                       7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
  const __m256i high = _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F));
  const __m256i small = _mm256_cmpeq_epi8(high, _mm256_setzero_si256());
  return _mm256_shuffle_epi8(_mm256_or_si256(high, _mm256_and_si256(small, v)), reverseEights);
}

// A plane's bits of 64 pixels, gathered from both halves' top bits after the shift.
template <int kShift>
__attribute__((target("avx2"), always_inline)) inline uint64_t planeBits(__m256i left,
                                                                         __m256i right) {
  const auto low = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(left, kShift)));
  const auto high = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(right, kShift)));
  return uint64_t{high} << 32 | low;
}

// As writeBlock for `blocks` blocks of 64 pixels from x, where the processor has AVX2: one
// shuffle puts each group of eight bytes in reverse order, and each plane's eight bytes come from
// two gathers and go to the page in one store.
__attribute__((target("avx2"))) void writeWideBlocks(Page& page, int at, const uint8_t* bytes,
                                                     int blocks) {
  for (int b = 0; b < blocks; ++b, at += kWideBlockPixels / kPixelsPerByte) {
    const __m256i left = wideNumbers(bytes);
    const __m256i right = wideNumbers(bytes + kWideBlockPixels / 2);
    bytes += kWideBlockPixels;
    const uint64_t planes[] = {planeBits<7>(left, right), planeBits<6>(left, right),
                               planeBits<5>(left, right), planeBits<4>(left, right)};
    for (int p = 0; p < kPlaneCount; ++p) std::memcpy(&page.plane[p][at], &planes[p], 8);
  }
}

// As writeWideBlocks where the processor has AVX-512: one test per plane gathers its 64 bits.
__attribute__((target("avx512f,avx512bw"))) void writeWidestBlocks(Page& page, int at,
                                                                   const uint8_t* bytes,
                                                                   int blocks) {
  // Byte indices 7..0 and 15..8 in each 16-byte lane, as the shuffle takes them.
  constexpr int64_t kFirstEight = 0x0001020304050607, kSecondEight = 0x08090A0B0C0D0E0F;
  const __m512i reverseEights =
      _mm512_set_epi64(kSecondEight, kFirstEight, kSecondEight, kFirstEight, kSecondEight,
                       kFirstEight, kSecondEight, kFirstEight);
  for (int b = 0; b < blocks; ++b, at += kWideBlockPixels / kPixelsPerByte) {
    __m512i v = _mm512_loadu_si512(bytes);
    bytes += kWideBlockPixels;
    const __m512i high = _mm512_and_si512(_mm512_srli_epi16(v, 4), _mm512_set1_epi8(0x0F));
    v = _mm512_mask_blend_epi8(_mm512_cmpeq_epi8_mask(high, _mm512_setzero_si512()), high, v);
    v = _mm512_shuffle_epi8(v, reverseEights);
    for (int p = 0; p < kPlaneCount; ++p) {
      const uint64_t bits = _mm512_test_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(1 << p)));
      std::memcpy(&page.plane[p][at], &bits, sizeof bits);
    }
  }
}

// Where the processor has AVX-512's byte permutes and GFNI, 128 pixels a step (512 where a run
// has them): one affine transform per 64 pixels turns each group of eight palette numbers (an 8 x
// 8 bit matrix) into its four plane bytes, and a byte permute sorts each step's bytes by plane,
// so that four 16-byte lane shuffles put a chunk's planes together for one store each.
constexpr int kStepPixels = 128;
constexpr int kChunkPixels = 512;
constexpr int kZmmBytes = 64;
constexpr int kLaneBytes = 16;
constexpr int kGroupsPerZmm = kZmmBytes / kPixelsPerByte;  // groups of eight pixels

// GCC 12's AVX-512 headers pass an uninitialised "undefined" operand to some builtins (GCC bug
// 105593), which -Wmaybe-uninitialized reports where they are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// The plane bytes of 64 file bytes: those of group q in its eight bytes 8q .. 8q + 7, plane p at
// 8q + p for the first 64 pixels of a step (kSecond false) or at 8q + 4 + p for the second, the
// other four bytes zero. The palette number is the byte's high half (an affine shift) where that
// is not zero; the transform's byte j then takes bit p of each of the group's numbers, the first
// number to bit 7, where byte j of the constant is 1 << p.
template <bool kSecond>
__attribute__((target("avx512f,avx512bw,gfni"), always_inline)) inline __m512i transposed(
    const uint8_t* bytes) {
  constexpr int64_t kHighHalfDown = 0x1020408000000000;  // bit i + 4 to bit i, for i < 4
  constexpr int64_t kPlaneBits = 0x08040201;             // byte p selects bit p, for p < 4
  constexpr int64_t kPlaneBitsHere = kSecond ? kPlaneBits << 32 : kPlaneBits;
  const __m512i v = _mm512_loadu_si512(bytes);
  const __m512i high = _mm512_gf2p8affine_epi64_epi8(v, _mm512_set1_epi64(kHighHalfDown), 0);
  const __m512i numbers = _mm512_mask_mov_epi8(
      v, _mm512_test_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(0xF0))), high);
  return _mm512_gf2p8affine_epi64_epi8(_mm512_set1_epi64(kPlaneBitsHere), numbers, 0);
}

// Permute indices that take both halves' plane bytes of a step (as transposed puts them side by
// side) to lane p = plane p, its 16 groups left to right.
struct ByPlane {
  alignas(kZmmBytes) uint8_t index[kZmmBytes];
};
constexpr ByPlane makeByPlane() {
  ByPlane b{};
  for (int p = 0; p < kPlaneCount; ++p)
    for (int q = 0; q < 2 * kGroupsPerZmm; ++q) {
      const int second = q / kGroupsPerZmm;  // the group is in the step's second half
      b.index[kLaneBytes * p + q] =
          static_cast<uint8_t>(kPixelsPerByte * (q % kGroupsPerZmm) + kPlaneCount * second + p);
    }
  return b;
}
constexpr ByPlane kByPlane = makeByPlane();

// A step's 128 pixels, 16 plane bytes of plane p in lane p.
__attribute__((target("avx512f,avx512bw,avx512vbmi,gfni"), always_inline)) inline __m512i
stepByPlane(const uint8_t* bytes, __m512i byPlane) {
  return _mm512_permutexvar_epi8(
      byPlane, _mm512_or_si512(transposed<false>(bytes), transposed<true>(bytes + kZmmBytes)));
}

// Lane choices of _mm512_shuffle_i64x2: lanes a, b of the first source, then c, d of the second.
constexpr int lanes(int a, int b, int c, int d) { return a | b << 2 | c << 4 | d << 6; }

__attribute__((target("avx512f,avx512bw,avx512vbmi,gfni"))) void writeTransposedSteps(
    Page& page, int at, const uint8_t* bytes, int steps) {
  const __m512i byPlane = _mm512_load_si512(kByPlane.index);
  constexpr int kStepsPerChunk = kChunkPixels / kStepPixels;
  constexpr int kChunkBytes = kChunkPixels / kPixelsPerByte;
  for (; steps >= kStepsPerChunk; steps -= kStepsPerChunk) {
    // The four steps' lanes transposed: plane p is lane p of each step, in step order.
    const __m512i s0 = stepByPlane(bytes, byPlane);
    const __m512i s1 = stepByPlane(bytes + kStepPixels, byPlane);
    const __m512i s2 = stepByPlane(bytes + 2 * kStepPixels, byPlane);
    const __m512i s3 = stepByPlane(bytes + 3 * kStepPixels, byPlane);
    const __m512i planes01Front = _mm512_shuffle_i64x2(s0, s1, lanes(0, 1, 0, 1));
    const __m512i planes23Front = _mm512_shuffle_i64x2(s0, s1, lanes(2, 3, 2, 3));
    const __m512i planes01Back = _mm512_shuffle_i64x2(s2, s3, lanes(0, 1, 0, 1));
    const __m512i planes23Back = _mm512_shuffle_i64x2(s2, s3, lanes(2, 3, 2, 3));
    _mm512_storeu_si512(&page.plane[0][at],
                        _mm512_shuffle_i64x2(planes01Front, planes01Back, lanes(0, 2, 0, 2)));
    _mm512_storeu_si512(&page.plane[1][at],
                        _mm512_shuffle_i64x2(planes01Front, planes01Back, lanes(1, 3, 1, 3)));
    _mm512_storeu_si512(&page.plane[2][at],
                        _mm512_shuffle_i64x2(planes23Front, planes23Back, lanes(0, 2, 0, 2)));
    _mm512_storeu_si512(&page.plane[3][at],
                        _mm512_shuffle_i64x2(planes23Front, planes23Back, lanes(1, 3, 1, 3)));
    bytes += kChunkPixels;
    at += kChunkBytes;
  }
  for (; steps > 0; --steps, bytes += kStepPixels, at += kStepPixels / kPixelsPerByte) {
    const __m512i s = stepByPlane(bytes, byPlane);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&page.plane[0][at]), _mm512_castsi512_si128(s));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&page.plane[1][at]),
                     _mm512_extracti32x4_epi32(s, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&page.plane[2][at]),
                     _mm512_extracti32x4_epi32(s, 2));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&page.plane[3][at]),
                     _mm512_extracti32x4_epi32(s, 3));
  }
}

#pragma GCC diagnostic pop

// What the processor has and the system saves the registers of.
Packing askProcessor() {
  unsigned a, b, c, d;
  if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX)) {
    return Packing::kSse2;
  }
  constexpr unsigned kSavedAvx = 0x6;      // SSE and AVX state
  constexpr unsigned kSavedAvx512 = 0xE6;  // and the mask and upper ZMM registers
  unsigned low, high;
  __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  if ((low & kSavedAvx) != kSavedAvx || !__get_cpuid_count(7, 0, &a, &b, &c, &d)) {
    return Packing::kSse2;
  }
  if ((low & kSavedAvx512) == kSavedAvx512 && (b & bit_AVX512F) && (b & bit_AVX512BW)) {
    return (c & bit_AVX512VBMI) && (c & bit_GFNI) ? Packing::kGfni : Packing::kAvx512;
  }
  return b & bit_AVX2 ? Packing::kAvx2 : Packing::kSse2;
}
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

// Asked of the processor on the first load rather than at start-up.
Packing fastestPacking() {
#ifdef VD_HAVE_WIDE_PATHS
  static const Packing fastest = askProcessor();
  return fastest;
#elif defined(__SSE2__)
  return Packing::kSse2;
#else
  return Packing::kEights;
#endif
}

void writeRun(Page& page, int y, int x, std::span<const uint8_t> bytes) {
  writeRun(page, y, x, bytes, fastestPacking());
}

void writeRun(Page& page, int y, int x, std::span<const uint8_t> bytes, Packing packing) {
  using screen_format::paletteNumberOfByte;
  const int n = static_cast<int>(bytes.size());
#ifdef VD_HAVE_WIDE_PATHS
  if (packing == Packing::kGfni && x % kPixelsPerByte == 0 && n % kStepPixels == 0) {
    writeTransposedSteps(page, byteAt(x, y), bytes.data(), n / kStepPixels);
    return;
  }
#endif
  int i = 0;
  for (; i < n && (x + i) % kPixelsPerByte != 0; ++i) {
    page.setPixel(x + i, y, paletteNumberOfByte(bytes[i]));
  }
  int at = byteAt(x + i, y);
#ifdef VD_HAVE_WIDE_PATHS
  if (packing == Packing::kGfni && n - i >= kStepPixels) {
    const int steps = (n - i) / kStepPixels;
    writeTransposedSteps(page, at, bytes.data() + i, steps);
    i += steps * kStepPixels;
    at += steps * (kStepPixels / kPixelsPerByte);
  }
  if (packing >= Packing::kAvx2 && n - i >= kWideBlockPixels) {  // after the steps too
    const int blocks = (n - i) / kWideBlockPixels;
    (packing == Packing::kAvx2 ? writeWideBlocks : writeWidestBlocks)(page, at, bytes.data() + i,
                                                                      blocks);
    i += blocks * kWideBlockPixels;
    at += blocks * (kWideBlockPixels / kPixelsPerByte);
  }
#endif
#ifdef __SSE2__
  for (; packing != Packing::kEights && i + kBlockPixels <= n;
       i += kBlockPixels, at += kBlockPixels / kPixelsPerByte) {
    writeBlock(page, at, &bytes[i]);
  }
#endif
  for (; i + kPixelsPerByte <= n; i += kPixelsPerByte, ++at) {
    std::array<uint8_t, kPixelsPerByte> numbers;
    std::transform(&bytes[i], &bytes[i] + kPixelsPerByte, numbers.begin(), paletteNumberOfByte);
    const uint64_t v = load8(numbers.data());
    page.plane[kBlue][at] = gatherLowBits(v);
    page.plane[kRed][at] = gatherLowBits(v >> 1);
    page.plane[kGreen][at] = gatherLowBits(v >> 2);
    page.plane[kIntensity][at] = gatherLowBits(v >> 3);
  }
  for (; i < n; ++i) page.setPixel(x + i, y, paletteNumberOfByte(bytes[i]));
}

}  // namespace vd
