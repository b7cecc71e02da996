#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "formats/screen_format.h"
#include "logic/files/pixel_runs.h"

namespace vd {
namespace {

// Runs starting at every position within a plane byte near both ends of a row, of every length
// up to a few bytes, of one and four wide steps and to the row's end, against the pixel-by-pixel
// query and plot.
class PixelRunsTest : public ::testing::Test {
 protected:
  static constexpr int kRow = 123;

  void SetUp() override {
    std::mt19937 random(5);
    for (auto& plane : page.plane)
      for (uint8_t& b : plane) b = static_cast<uint8_t>(random());
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());  // high bits included
  }

  template <typename Check>
  void forEachRun(Check check) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (x == 24) x = kScreenWidth - 24;
      const int toEnd = kScreenWidth - x;
      for (int n = 0; n <= std::min(40, toEnd); ++n) check(x, n);
      for (const int n : {128, 512, toEnd})
        if (n <= toEnd) check(x, n);
    }
  }

  Page page;
  std::vector<uint8_t> bytes = std::vector<uint8_t>(kScreenWidth);
};

TEST_F(PixelRunsTest, ReadingARunGivesEachPixelsNumber) {
  std::vector<uint8_t> out(kScreenWidth);
  forEachRun([&](int x, int n) {
    readRun(page, kRow, x, std::span(out).first(n));
    for (int i = 0; i < n; ++i) ASSERT_EQ(out[i], page.pixel(x + i, kRow)) << x << "+" << n;
  });
}

// Bytes from 16 up (most of the random ones) are drawn as their 16th part, the others as they are,
// by every packing this processor has.
TEST_F(PixelRunsTest, WritingARunPlotsEachBytesPaletteNumberAndNothingElse) {
  for (const Packing packing :
       {Packing::kEights, Packing::kSse2, Packing::kAvx2, Packing::kAvx512, Packing::kGfni}) {
    if (packing > fastestPacking()) break;
    forEachRun([&](int x, int n) {
      Page byRun = page;
      Page byPixel = page;
      writeRun(byRun, kRow, x, std::span(bytes).first(n), packing);
      for (int i = 0; i < n; ++i) {
        byPixel.setPixel(x + i, kRow, screen_format::paletteNumberOfByte(bytes[i]));
      }
      ASSERT_EQ(byRun.plane, byPixel.plane) << static_cast<int>(packing) << ": " << x << "+" << n;
    });
  }
}

}  // namespace
}  // namespace vd
