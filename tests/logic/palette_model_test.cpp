/*
 * Checks how the palette model turns levels into display codes and when its table reaches the
 * display. The table keeps full 8-bit levels while a display code holds only their high nibbles,
 * so the tests look at both sides.
 */
#include <gtest/gtest.h>

#include "support/program_fixture.h"

namespace vd {
namespace {

class PaletteModelTest : public test::ProgramFixture, public ::testing::Test {
 protected:
  void SetUp() override { start(); }
  PaletteModel& pal = p.palette;
};

TEST(PaletteCode, GreenRedBlueOfTheHighNibbles) {
  struct Case {
    int r, g, b, code;
  };
  // For (16, 32, 48) the high nibbles are 1, 2 and 3; in the order green, red, blue they give
  // 0x213. Levels below 16 count as 0.
  const Case cases[] = {
      {127, 127, 127, 0x777}, {255, 0, 175, 0x0FA}, {0, 0, 0, 0x000},
      {15, 15, 15, 0x000},    {16, 32, 48, 0x213},  {255, 255, 255, 0xFFF},
  };
  for (const Case& c : cases) EXPECT_EQ(PaletteModel::code(c.r, c.g, c.b), c.code) << c.r;
}

TEST(PaletteCode, DefaultsGiveTheStartPalette) {
  for (int e = 0; e < 16; ++e) {
    const auto& d = PaletteModel::kDefault[e];
    EXPECT_EQ(PaletteModel::code(d[0], d[1], d[2]), Graphics::kStartPalette[e]) << e;
  }
}

TEST_F(PaletteModelTest, StartUpLoadsTheDefaultsWithoutTouchingTheDisplay) {
  EXPECT_EQ(pal.table(), PaletteModel::kDefault);
  EXPECT_EQ(pal.reload(), -1);
  EXPECT_EQ(m.gfx.palette(), Graphics::kStartPalette);
}

TEST_F(PaletteModelTest, DefaultLoadWritesTheDisplayOnlyOnceLcIsOne) {
  PaletteModel fresh(m);  // as before start-up: an empty table, a reload pending, LC 0
  // Hides the fixture's pal, so the calls below go to the fresh model, which shares the display
  // m.gfx.
  PaletteModel& pal = fresh;
  m.gfx.setPaletteEntry(3, 0x123);
  pal.openAt(5);
  pal.loadDefault();
  EXPECT_EQ(pal.table()[3], PaletteModel::kDefault[3]);
  EXPECT_EQ(m.gfx.paletteEntry(3), 0x123);
  EXPECT_EQ(pal.reload(), -1);
  EXPECT_EQ(pal.entry(), 5);

  pal.chooseReload(255);  // LC 1; only 0 becomes -1
  pal.loadDefault();
  EXPECT_EQ(m.gfx.palette(), Graphics::kStartPalette);
  EXPECT_EQ(pal.reload(), 255);
  EXPECT_EQ(pal.entry(), 5);
}

TEST_F(PaletteModelTest, ReapplyWritesAllEntriesOnlyAfterAStep) {
  PaletteModel::Table levels = pal.table();
  levels[9] = {0x20, 0x40, 0x60};
  pal.loadTable(levels);
  // Makes the display differ from the table at entry 9, so that a write by reapply() shows.
  m.gfx.setPaletteEntry(9, Graphics::kStartPalette[9]);
  pal.openAt(2);
  pal.reapply();  // SW3B is 0: nothing
  EXPECT_EQ(m.gfx.paletteEntry(9), Graphics::kStartPalette[9]);

  pal.fetch();
  // Storing the level it already has still counts as a step.
  pal.storeLevel(PaletteModel::kRed, pal.level(PaletteModel::kRed));  // a step: SW3B is 1
  pal.reapply();
  EXPECT_EQ(m.gfx.paletteEntry(9), 0x426);
  EXPECT_FALSE(pal.levelsChanged());
  EXPECT_EQ(pal.entry(), 2);
}

TEST_F(PaletteModelTest, StoreLevelKeepsTheLowBitsInTheTable) {
  pal.select(4);
  pal.fetch();
  // 175 is 0xAF: the table keeps all of it, the display code only the A.
  pal.storeLevel(PaletteModel::kRed, 175);
  EXPECT_EQ(pal.table()[4][0], 175);
  EXPECT_EQ(pal.currentCode(), 0xFA0);
  EXPECT_EQ(m.gfx.paletteEntry(4), 0xFA0);
}

}  // namespace
}  // namespace vd
