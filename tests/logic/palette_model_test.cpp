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
  EXPECT_EQ(pal.PAL, PaletteModel::kDefault);
  EXPECT_EQ(pal.PN, -1);
  EXPECT_EQ(m.gfx.palette(), Graphics::kStartPalette);
}

TEST_F(PaletteModelTest, DefaultLoadWritesTheDisplayOnlyOnceLcIsOne) {
  m.gfx.setPaletteEntry(3, 0x123);
  pal.PAL[3] = {1, 2, 3};
  pal.PZ = 5;
  pal.PN = 0;
  pal.loadDefault();
  EXPECT_EQ(pal.PAL[3], PaletteModel::kDefault[3]);
  EXPECT_EQ(m.gfx.paletteEntry(3), 0x123);
  EXPECT_EQ(pal.PN, -1);
  EXPECT_EQ(pal.PP, 5);

  pal.LC = 1;
  pal.PN = 255;  // only 0 becomes -1
  pal.loadDefault();
  EXPECT_EQ(m.gfx.palette(), Graphics::kStartPalette);
  EXPECT_EQ(pal.PN, 255);
  EXPECT_EQ(pal.PP, 5);
}

TEST_F(PaletteModelTest, ReapplyWritesAllEntriesOnlyAfterAStep) {
  pal.PAL[9] = {0x20, 0x40, 0x60};
  pal.PZ = 2;
  pal.reapply();  // SW3B is 0: nothing
  EXPECT_EQ(m.gfx.paletteEntry(9), Graphics::kStartPalette[9]);

  pal.SW3B = 1;
  pal.reapply();
  EXPECT_EQ(m.gfx.paletteEntry(9), 0x426);
  EXPECT_EQ(pal.SW3B, 0);
  EXPECT_EQ(pal.PP, 2);
}

TEST_F(PaletteModelTest, StoreLevelKeepsTheLowBitsInTheTable) {
  pal.PP = 4;
  pal.fetch();
  pal.storeLevel(PaletteModel::kRed, 175);
  EXPECT_EQ(pal.PAL[4][0], 175);
  EXPECT_EQ(pal.GRB, 0xFA0);
  EXPECT_EQ(m.gfx.paletteEntry(4), 0xFA0);
}

}  // namespace
}  // namespace vd
