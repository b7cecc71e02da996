/*
 * Saves a square of 128 by 128 pixels from the page into the work segment, fills it, and puts it
 * back. Each case pairs a position with the corner expected for it, and the fixture scrambles the
 * page first so that a misplaced byte shows.
 */
#include <gtest/gtest.h>

#include "engine/routines.h"
#include "engine_fixture.h"

namespace vd {
namespace {

struct PanelCase {
  int16_t cx, cy;
  int left, top;  // the panel's top-left pixel
};

class PanelBuffer : public ::testing::TestWithParam<PanelCase> {
 protected:
  PanelBuffer() { test::scramble(rig.page()); }
  void save() { rig.e.savePanelArea(GetParam().cx, GetParam().cy); }
  static bool inPanel(int x, int y) {
    const PanelCase c = GetParam();
    return x >= c.left && x < c.left + 128 && y >= c.top && y < c.top + 128;
  }
  test::EngineRig rig;
};

TEST_P(PanelBuffer, AcmSavesAndFillsTheAreaAtThePinnedPlace) {
  const PanelCase c = GetParam();
  const Page before = rig.page();
  // A key other than 0 is planted so that the later check proves the save clears the cell.
  rig.seg.setByte(cell::kLastKey, 27);
  save();

  EXPECT_EQ(rig.seg.word(cell::kPanelOffset), 80 * c.top + c.left / 8);
  EXPECT_EQ(rig.seg.byte(cell::kLastKey), 0);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      ASSERT_EQ(rig.page().pixel(x, y), inPanel(x, y) ? 15 : before.pixel(x, y)) << x << ", " << y;
  // Each plane takes 128 lines of 16 bytes, 800h in all, one after another from 3000h.
  for (int p = 0; p < kPlaneCount; ++p)
    for (int line = 0; line < 128; ++line)
      for (int b = 0; b < 16; ++b)
        ASSERT_EQ(rig.seg.byte(static_cast<uint16_t>(0x3000 + 0x800 * p + 16 * line + b)),
                  before.plane[p][80 * (c.top + line) + c.left / 8 + b]);
}

TEST_P(PanelBuffer, PscrenPutsBackExactlyWhatAcmFoundWhateverWasDrawnBetween) {
  const Page before = rig.page();
  save();
  const PanelCase c = GetParam();
  rig.page().setPixel(c.left, c.top, 3);
  rig.page().setPixel(c.left + 127, c.top + 127, 0);
  for (int p = 0; p < kPlaneCount; ++p) rig.page().plane[p][80 * (c.top + 64) + c.left / 8 + 8] = 0;
  rig.e.restorePanelArea();
  EXPECT_TRUE(rig.page().plane == before.plane);
}

// The left edge falls on a whole byte, so 13 becomes 8, and 639, 399 is held back to 512, 271.
// Position -1, -1 lands there too, not at 0, 0.
INSTANTIATE_TEST_SUITE_P(Places, PanelBuffer,
                         ::testing::Values(PanelCase{639, 399, 512, 271}, PanelCase{13, 5, 8, 5},
                                           PanelCase{0, 0, 0, 0}, PanelCase{520, 100, 512, 100},
                                           PanelCase{-1, -1, 512, 271}));

}  // namespace
}  // namespace vd
