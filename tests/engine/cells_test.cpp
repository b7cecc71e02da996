/*
 * Checks the named cells of the work segment from two sides. The table tests walk the shared and
 * private cells as one list and look at their names, places and printed listing. The others write
 * through BrushSettings or PanelCells and read raw offsets, or the reverse for centres and
 * BrushChoice, so a cell that moved in the table fails here even if writer and reader still agree.
 */
#include "engine/cells.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/private/cells.h"

namespace vd {
namespace {

std::vector<Cell> allCells() {
  std::vector<Cell> cells(std::begin(cell::kShared), std::end(cell::kShared));
  cells.insert(cells.end(), std::begin(cell::kPrivate), std::end(cell::kPrivate));
  return cells;
}

TEST(CellTable, NamesAreUniqueAndNoTwoCellsOverlap) {
  const std::vector<Cell> cells = allCells();
  std::set<std::string_view> names;
  // Each byte of the segment holds the index of the cell that claims it, or -1 while free, so an
  // overlap is found whatever the table's order and the message can name the other cell.
  std::vector<int> owner(kSegmentBytes, -1);
  for (size_t i = 0; i < cells.size(); ++i) {
    EXPECT_TRUE(names.insert(cells[i].name).second) << cells[i].name;
    for (int b = 0; b < cells[i].width; ++b) {
      int& o = owner[cells[i].at(b)];
      EXPECT_EQ(o, -1) << cells[i].name << " overlaps " << (o < 0 ? "" : cells[o].name);
      o = static_cast<int>(i);
    }
  }
}

TEST(CellTable, EveryCellButTheTilesAndThePanelSaveLiesInTheRoutineImage) {
  for (const Cell& c : allCells()) {
    if (c.name == "tiles" || c.name == "panel.saved") continue;
    EXPECT_GE(c.offset, kImageStart) << c.name;
    EXPECT_LE(c.offset + c.width, kImageStart + kImageBytes) << c.name;
  }
}

TEST(CellListing, NamesEachCellBesideItsBytes) {
  WorkSegment seg;
  loadRoutineImage(seg);
  seg.setByte(cell::kBrushKind, 6);
  seg.setWord(cell::kBrushPointerX, 0x012C);
  const std::string listing = cellListing(seg.bytes());
  // The leading newline ties the match to the start of a listing line.
  EXPECT_NE(listing.find("\n1B69     1 brush.kind = 06  ; "), std::string::npos) << listing;
  EXPECT_NE(listing.find("\n1B5C     2 brush.pointer_x = 2C 01  ; "), std::string::npos);
  EXPECT_NE(listing.find("\n2600  1024 tiles (area)  ; "), std::string::npos);
  EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), static_cast<long>(allCells().size()));
}

TEST(BrushSettings, WriteTheCellsTheStampReads) {
  WorkSegment seg;
  loadRoutineImage(seg);
  BrushSettings brush(seg);
  brush.setKind(7);
  brush.setMaskSpan(4);
  brush.setMaskDoubling(false);
  brush.takeRowsOfSize(4, 13);
  EXPECT_EQ(seg.byte(0x1B69), 7);
  EXPECT_EQ(seg.byte(0x1D66), 4);
  EXPECT_EQ(seg.word(0x1DEA), 0x9090);
  const std::vector<uint8_t> rows(seg.bytes().begin() + 0x2100, seg.bytes().begin() + 0x2110);
  // As little-endian words these are 8, 8, 7, 6, 4, 2 and a closing 0, the same run the routine
  // image holds at 2110h.
  EXPECT_EQ(rows, (std::vector<uint8_t>{8, 0, 8, 0, 7, 0, 6, 0, 4, 0, 2, 0, 0, 0, 0, 0}));
  brush.setMaskDoubling(true);
  EXPECT_EQ(seg.word(0x1DEA), 0xE0D0);
  brush.clearRows();
  EXPECT_EQ(seg.byte(0x2100), 0);
  EXPECT_EQ(seg.byte(0x2102), 8);  // only the first row ends
}

TEST(PanelCells, BankSwatchPreviewAndCentres) {
  WorkSegment seg;
  PanelCells panel(seg);
  panel.setBank(1);
  panel.setSwatch(9);
  panel.setPreviewTile(tileAddress(25));
  panel.setBlockRun(2, 1);
  seg.setWord(0x1FB0 + 4 * 5, 0xFFF6);  // entry 5: x = -10, y = 300
  seg.setWord(0x1FB0 + 4 * 5 + 2, 300);
  EXPECT_EQ(seg.byte(0x1B64), 4);
  EXPECT_EQ(seg.byte(0x1B65), 9);
  EXPECT_EQ(seg.word(0x20D3), 0x2600 + 32 * 25);
  EXPECT_EQ(seg.byte(0x10DA), 2);
  EXPECT_EQ(seg.byte(0x10E8), 1);
  EXPECT_EQ(panel.centre(5).x, -10);
  EXPECT_EQ(panel.centre(5).y, 300);
}

TEST(BrushChoice, TheBankAndTheTileTheBankAndSwatchCellsAddress) {
  const struct {
    uint8_t bankCell, swatch;
    // The bank cell counts in fours and a bank has 16 tiles, so {4, 15} is bank 1, tile 16 + 15 =
    // 31. Bank 2 or swatch 40 gives tile -1, yet the bank is still reported.
    int bank, tile;
  } cases[] = {{0, 0, 0, 0}, {4, 1, 1, 17}, {4, 15, 1, 31}, {8, 0, 2, -1}, {0, 40, 0, -1}};
  for (const auto& c : cases) {
    WorkSegment seg;
    seg.setByte(0x1B64, c.bankCell);
    seg.setByte(0x1B65, c.swatch);
    const BrushChoice b = brushChoice(seg.bytes());
    EXPECT_EQ(b.bank, c.bank);
    EXPECT_EQ(b.tile, c.tile) << int{c.bankCell} << ", " << int{c.swatch};
  }
}

}  // namespace
}  // namespace vd
