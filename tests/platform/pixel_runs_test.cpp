#include "platform/pixel_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace vd {
namespace {

// Runs starting at every position within a plane byte near both ends of a row, of every length
// up to a few bytes, of one and several wide steps and to the row's end, against the
// pixel-by-pixel query and plot.
class PixelRunsTest : public ::testing::Test {
 protected:
  static constexpr int kRow = 123;

  void SetUp() override {
    std::mt19937 random(5);
    for (auto& plane : page.plane)
      for (uint8_t& b : plane) b = static_cast<uint8_t>(random());
    for (uint8_t& n : numbers) n = static_cast<uint8_t>(random() % 16);
  }

  template <typename Check>
  void forEachRun(Check check) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (x == 24) x = kScreenWidth - 24;
      const int toEnd = kScreenWidth - x;
      for (int n = 0; n <= std::min(40, toEnd); ++n) check(x, n);
      for (const int n : {64, 128, 192, 512, toEnd})
        if (n <= toEnd) check(x, n);
    }
  }

  Page page;
  std::vector<uint8_t> numbers = std::vector<uint8_t>(kScreenWidth);
};

TEST_F(PixelRunsTest, ReadingARunGivesEachPixelsNumber) {
  std::vector<uint8_t> out(kScreenWidth);
  forEachRun([&](int x, int n) {
    readRun(page, kRow, x, std::span(out).first(n));
    for (int i = 0; i < n; ++i) ASSERT_EQ(out[i], page.pixel(x + i, kRow)) << x << "+" << n;
  });
}

// Every packing, each as its own test: one this processor lacks is reported as skipped by name.
class PackingTest : public PixelRunsTest, public ::testing::WithParamInterface<Packing> {};

TEST_P(PackingTest, WritingARunPlotsEachPixelsNumberAndNothingElse) {
  const Packing packing = GetParam();
  if (!canPack(packing)) GTEST_SKIP() << packingName(packing) << " is not on this processor";
  forEachRun([&](int x, int n) {
    Page byRun = page;
    Page byPixel = page;
    writeRun(byRun, kRow, x, std::span(numbers).first(n), packing);
    for (int i = 0; i < n; ++i) byPixel.setPixel(x + i, kRow, numbers[i]);
    ASSERT_EQ(byRun.plane, byPixel.plane) << packingName(packing) << ": " << x << "+" << n;
  });
}

INSTANTIATE_TEST_SUITE_P(Packings, PackingTest, ::testing::ValuesIn(kPackings),
                         [](const ::testing::TestParamInfo<Packing>& info) {
                           std::string name(packingName(info.param));
                           name[0] = static_cast<char>(std::toupper(name[0]));
                           return name;
                         });

}  // namespace
}  // namespace vd
