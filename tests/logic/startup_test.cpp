/*
 * Checks the state that program start-up leaves behind: the memory segment, the default tiles, the
 * palette, the screen and the mouse pointer. Tests built on the Startup fixture look at a program
 * that has already started. The two plain TESTs make their own fixture, because one must hook the
 * host before start-up and the other must run start-up without queuing an answer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "engine/cells.h"
#include "platform/mouse.h"
#include "platform/sjis.h"
#include "support/program_fixture.h"

namespace vd {
namespace {

class Startup : public test::ProgramFixture, public ::testing::Test {
 protected:
  // Runs before each TEST_F body, so every such test gets its own freshly started program.
  void SetUp() override { start(); }
};

TEST_F(Startup, LoadsTheRoutineImageAtItsPlaceAndNothingElseOutsideTheTileTable) {
  const auto image = routineImage();
  const auto seg = p.seg.bytes();
  EXPECT_TRUE(std::equal(image.begin(), image.end(), seg.begin() + kImageStart));
  // Outside the image and the tile table nothing was written.
  const auto isZero = [](uint8_t b) { return b == 0; };
  // Together with the next two checks this covers the bytes before the image, the gap up to the
  // tile table and the rest after it.
  EXPECT_TRUE(std::all_of(seg.begin(), seg.begin() + kImageStart, isZero));
  EXPECT_TRUE(std::all_of(seg.begin() + kImageStart + kImageBytes,
                          seg.begin() + cell::kTileTable.offset, isZero));
  EXPECT_TRUE(
      std::all_of(seg.begin() + cell::kTileTable.offset + kTileTableBytes, seg.end(), isZero));
}

TEST_F(Startup, DefaultTilesAndTheirStrings) {
  const auto tile = [&](int k) { return p.seg.bytes().subspan(tileAddress(k), kTileBytes); };
  for (int i = 0; i < 32; ++i) EXPECT_EQ(tile(8)[i], 0xFF);
  for (int r = 0; r < 8; ++r) {
    // A tile row takes 4 bytes, so 4 * r + 3 is the last byte of row r: 0xAA in row 0, 0x55 in row
    // 1.
    EXPECT_EQ(tile(15)[4 * r + 3], r % 2 ? 0x55 : 0xAA);
    EXPECT_EQ(tile(15)[4 * r], 0xFF);
  }
  EXPECT_EQ(tile(17)[4], 0x55);
  for (int k = 0; k < 32; ++k)
    EXPECT_EQ(p.tileStrings[k], std::string(tile(k).begin(), tile(k).end())) << "tile " << k;
}

TEST_F(Startup, PaletteTableAndDisplay) {
  EXPECT_EQ(p.palette.reload(), -1);
  EXPECT_EQ(p.palette.table()[8], (std::array<uint8_t, 3>{0x7F, 0x7F, 0x7F}));
  EXPECT_EQ(p.palette.table()[15], (std::array<uint8_t, 3>{0xAF, 0xAF, 0xAF}));
  // The display entry holds the high four bits of each table component: 0x7F, 0x7F, 0x7F gives
  // 0x777.
  EXPECT_EQ(m.gfx.paletteEntry(8), 0x777);
  EXPECT_EQ(m.gfx.paletteEntry(3), 0x0FF);
}

// While the title waits, the loading backdrop shows: its 8 x 8 cell repeated over 20 x 12 cells
// from (240, 32) on the background, as plotting each pixel of each cell gives it.
TEST(StartupBackdrop, ShowsItsCellRepeatedWhileTheTitleWaits) {
  test::ProgramFixture f;
  std::optional<Page> shown;
  f.host.onQuery = [&] {
    // Keeps a copy from the first query only; later queries would replace it with the picture
    // after the backdrop is cleared.
    if (!shown) shown = f.m.gfx.page(0);
  };
  f.start();
  ASSERT_TRUE(shown);
  const std::string_view cell = "4444111144441111444411114444111122226666222266662222666622226666";
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      const bool inside = x >= 240 && x < 240 + 20 * 8 && y >= 32 && y < 32 + 12 * 8;
      // For example (244, 33) is row 1, column 4 of the cell: index 12, '1', so colour 1.
      const int expected = inside ? cell[8 * ((y - 32) % 8) + (x - 240) % 8] - '0' : 7;
      ASSERT_EQ(shown->pixel(x, y), expected) << x << "," << y;
    }
}

TEST_F(Startup, TitleTextsStayOverTheClearedPicture) {
  EXPECT_TRUE(textStartsWith(25, 1, sj("ＧＲＡＰＨＩＣ ＶＥＬＤＲＡＮ")));
  EXPECT_TRUE(textStartsWith(30, 12, sj("どうぞ始めてください！")));
  EXPECT_TRUE(textStartsWith(52, 22, sj("Ver.2.3 著作者 ")));
  for (int y = 0; y < kScreenHeight; y += 7)
    for (int x = 0; x < kScreenWidth; x += 5) ASSERT_EQ(m.gfx.page(0).pixel(x, y), 7);
  // The loop steps x by 5 and so never reaches column 639.
  EXPECT_EQ(m.gfx.page(0).pixel(639, 399), 7);
}

TEST_F(Startup, PointerShownAt30x30WithItsShape) {
  EXPECT_TRUE(m.mouse.visible());
  EXPECT_EQ(m.mouse.x(), 30);
  EXPECT_EQ(m.mouse.y(), 30);
  EXPECT_EQ(m.mouse.hotX(), 3);
  EXPECT_EQ(m.mouse.hotY(), 15);
  EXPECT_EQ(m.mouse.mode(), 2);
  EXPECT_TRUE(m.mouse.patternBit(0, 0));
  EXPECT_FALSE(m.mouse.patternBit(8, 0));
  // A diamond around the hot spot (3, 15) inside the bar's opening.
  EXPECT_TRUE(m.mouse.patternBit(3, 14));
  EXPECT_TRUE(m.mouse.patternBit(2, 15));
  EXPECT_TRUE(m.mouse.patternBit(4, 15));
  // The hot spot itself stays clear, as does (1, 15): the diamond is an outline one pixel thick.
  EXPECT_FALSE(m.mouse.patternBit(3, 15));
  EXPECT_FALSE(m.mouse.patternBit(1, 15));
  EXPECT_TRUE(p.mainScreen.pointerShown());
  EXPECT_EQ(p.session.swatchShape(), SwatchShape::kSquare);
  EXPECT_TRUE(m.stopArmed());
}

TEST(StartupTitle, EndsAfterItsWaitWithoutAKey) {
  test::ProgramFixture f;
  f.p.startup.run();
  EXPECT_GE(f.host.nowMicros(), 1500000);
}

}  // namespace
}  // namespace vd
