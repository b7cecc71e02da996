/*
 * Checks the file names of screenshots and that two shots taken in quick succession end up in
 * separate files.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>

#include "host/sdl/screenshot.h"
#include "support/temp_folder.h"

namespace vd {
namespace {

std::tm moment() {
  std::tm t{};
  t.tm_year = 2024 - 1900;
  // Months count from 0 and years from 1900, so March 2024 is 2 and 124.
  t.tm_mon = 2;  // March
  t.tm_mday = 5;
  t.tm_hour = 7;
  t.tm_min = 8;
  t.tm_sec = 9;
  return t;
}

TEST(SdlScreenshot, NameCarriesTheLocalDateAndTime) {
  EXPECT_EQ(screenshotName(moment()), "veldran-20240305-070809.png");
  EXPECT_EQ(screenshotName(moment(), 2), "veldran-20240305-070809-2.png");
}

TEST(SdlScreenshot, ShotsOfOneSecondDoNotOverwriteEachOther) {
  const test::TempFolder temp("veldran-shot-test");
  const std::filesystem::path& folder = temp.path();
  auto frame = std::make_unique<Composer::Frame>();
  frame->fill(0x123456);
  const auto first = saveScreenshot(*frame, folder);
  // Both saves normally fall in the same second, where the time alone would give one name twice.
  // If the clock ticks between them, the names differ anyway.
  const auto second = saveScreenshot(*frame, folder);
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  EXPECT_TRUE(std::filesystem::exists(*first));
  EXPECT_TRUE(std::filesystem::exists(*second));
  EXPECT_EQ(first->parent_path(), folder);
}

}  // namespace
}  // namespace vd
