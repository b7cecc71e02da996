/*
 * Checks routines that draw tile blocks, record swatch centres and fill the intensity plane. Tests
 * on the Blocks fixture set cells in the segment, call a routine and compare the whole page with
 * an earlier copy plus the expected rectangles. The cells keep their values between routines, so
 * the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/routines.h"
#include "engine_fixture.h"

namespace vd {
namespace {

class Blocks : public ::testing::Test {
 protected:
  Blocks() {
    // Tile n: a different byte in every row and plane of every tile.
    for (int n = 0; n < 32; ++n)
      rig.writeTile(
          n, [n](int r, int p) { return static_cast<uint8_t>(n * 37 + r * 11 + p * 71 + 5); });
    test::scramble(rig.page());
    // Must follow the scramble: expectAreas lays its rectangles over this copy.
    before = rig.page();
  }

  // A rectangle of the page expected to show tile `tile` anchored at its top-left corner.
  struct Area {
    int x, y, w, h, tile;
  };
  // Compares whole planes, so a pixel drawn outside the areas fails too. Tile coordinates count
  // from each area's own corner, not from the screen's.
  void expectAreas(const std::vector<Area>& areas) {
    Page expected = before;
    for (const Area& a : areas)
      for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x)
          expected.setPixel(a.x + x, a.y + y, rig.tilePixelAt(a.tile, x, y));
    EXPECT_TRUE(rig.page().plane == expected.plane);
    for (const Area& a : areas)  // a readable first mismatch, if any
      for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x)
          ASSERT_EQ(rig.page().pixel(a.x + x, a.y + y), expected.pixel(a.x + x, a.y + y))
              << "tile " << a.tile << " at (" << a.x + x << ", " << a.y + y << ")";
  }
  // The cell holds a byte offset, 80 bytes a line and 8 pixels a byte, so x must be a multiple of
  // 8: (512, 271) gives 80 * 271 + 64 = 21744.
  void placePanel(int x, int y) {
    rig.seg.setWord(cell::kPanelOffset, static_cast<uint16_t>(80 * y + x / 8));
  }

  test::EngineRig rig;
  Page before;
};

TEST_F(Blocks, EditorSwatchesDrawFourTilesDownTheEditorColumn) {
  // 0x2600 + 32 * 28, the address of tile 28.
  rig.seg.setWord(cell::kTileAddress, 0x2980);
  rig.e.drawEditorSwatches();
  expectAreas({{208, 38, 24, 24, 28},
               {208, 102, 24, 24, 29},
               {208, 166, 24, 24, 30},
               {208, 230, 24, 24, 31}});
  EXPECT_EQ(rig.seg.word(cell::kBlockCounter), 0);
}

TEST_F(Blocks, PanelTilePreviewDrawsThePreviewAndLeavesSelectorAndCountAtTwoAndOne) {
  placePanel(0, 0);
  rig.seg.setWord(cell::kTileAddress, 0x2600 + 32 * 21);
  rig.e.drawPanelTilePreview();
  expectAreas({{72, 89, 24, 24, 21}});
  EXPECT_EQ(rig.seg.word(cell::kPreviewOrigin), 0x1BD9);
  EXPECT_EQ(rig.seg.byte(cell::kBlockOriginSelector), 2);
  EXPECT_EQ(rig.seg.byte(cell::kBlockCount), 1);
}

TEST_F(Blocks, EditorSwatchesRightAfterPanelTilePreviewDrawsOneBlockAtThePreview) {
  placePanel(512, 271);
  rig.seg.setWord(cell::kTileAddress, 0x2600 + 32 * 2);
  rig.e.drawPanelTilePreview();
  rig.seg.setWord(cell::kTileAddress, 0x2600 + 32 * 7);
  // Selector 2 and count 1 remain from the preview, so this draws one block at (512 + 72, 271 +
  // 89), over tile 2.
  rig.e.drawEditorSwatches();
  expectAreas({{584, 360, 24, 24, 7}});
}

struct GridCase {
  uint8_t bankCell;
  int firstTile;
  uint16_t tileAddressAfter;
};

class SwatchGrid : public Blocks, public ::testing::WithParamInterface<GridCase> {};

TEST_P(SwatchGrid, PanelSwatchGridDrawsTheBanksSixteenTilesAsFourByFourCells) {
  const GridCase c = GetParam();
  placePanel(256, 101);
  rig.seg.setByte(cell::kBankCell, c.bankCell);
  rig.e.drawPanelSwatchGrid();
  std::vector<Area> cells;
  for (int r = 0; r < 4; ++r)
    for (int col = 0; col < 4; ++col)
      cells.push_back({256 + 16 + 24 * col, 101 + 8 + 20 * r, 24, 20, c.firstTile + 4 * r + col});
  expectAreas(cells);
  // The cell ends at the bank's fourth tile, not its last: 0x2600 + 32 * 3 = 0x2660 for the first
  // bank.
  EXPECT_EQ(rig.seg.word(cell::kTileAddress), c.tileAddressAfter);
}

INSTANTIATE_TEST_SUITE_P(Banks, SwatchGrid,
                         ::testing::Values(GridCase{0, 0, 0x2660}, GridCase{4, 16, 0x2860}));

TEST(SwatchCentres, SwatchCentresRecordXOfAllEntriesAndYOfTheFirstColumn) {
  test::EngineRig rig;
  rig.seg.setWord(cell::kPanelOffset, 80 * 271 + 64);  // panel at (512, 271)
  rig.e.recordSwatchCentres();
  // An entry is an x word and a y word. Only column 0 has a y: entry 4 gets 271 + 20 + 20 = 311,
  // entry 5 reads 0.
  for (int k = 0; k < 17; ++k) {
    const uint16_t entry = static_cast<uint16_t>(cell::kSwatchCentres.offset + 4 * k);
    EXPECT_EQ(rig.seg.word(entry), 512 + 25 + 25 * (k % 4)) << k;
    EXPECT_EQ(rig.seg.word(entry + 2), k % 4 == 0 ? 271 + 20 + 20 * (k / 4) : 0) << k;
  }
  EXPECT_EQ(rig.seg.word(cell::kSwatchCentres.offset + 4 * 5), 562);
  EXPECT_EQ(rig.seg.word(cell::kSwatchCentres.offset + 4 * 4 + 2), 311);
  EXPECT_EQ(rig.seg.word(cell::kSwatchCentres.offset + 4 * 5 + 2), 0);
}

TEST(IntensityFill, IntensityFillTurnsAPageOfSevenIntoFifteen) {
  test::EngineRig rig;
  rig.page().fill(7);
  // Colour 7 lacks only the intensity bit, worth 8.
  rig.e.fillIntensityPlane();
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) ASSERT_EQ(rig.page().pixel(x, y), 15) << x << ", " << y;
  EXPECT_EQ(rig.page().pixel(639, 399), 15);
}

}  // namespace
}  // namespace vd
