/*
 * Checks which pixels a brush stamp paints for paint sizes 1 to 5, and when it paints none. A test
 * picks a size through choosePaintSize, which fills the brush cells, then stamps and has
 * expectStamped compare the whole page with a copy taken before plus the footprint. The engine
 * remembers the last pointer position in the segment and skips a stamp that repeats it, so earlier
 * stamps in a test affect later ones.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/cells.h"
#include "engine/private/cells.h"
#include "engine/routines.h"
#include "engine_fixture.h"

namespace vd {
namespace {

constexpr int kTile = 19;  // bank 1, swatch 3
// The bank cell holds 4 for the bank that starts at tile 16, so swatch 3 is tile 16 + 3 = 19.
constexpr uint8_t kBank1 = 4;
constexpr uint8_t kSwatch = 3;

// Footprint rows relative to the pointer: line offset and the mask of pixels x.. x+7.
struct Row {
  int dy;
  uint8_t mask;
};
// Indexed by paint size; entry 0 only fills the slot. The mask's top bit is pixel x, so 0x60
// paints x+1 and x+2.
const std::array<std::vector<Row>, 6> kFootprints = {{
    {},
    {{0, 0x80}},
    {{-1, 0xC0}, {0, 0xC0}},
    {{-2, 0x60}, {-1, 0xF0}, {0, 0xF0}, {1, 0x60}},
    {{-4, 0x3C}, {-3, 0x7E}, {-2, 0xFF}, {-1, 0xFF}, {0, 0xFF}, {1, 0xFF}, {2, 0x7E}, {3, 0x3C}},
    {{-4, 0xFF}, {-3, 0xFF}, {-2, 0xFF}, {-1, 0xFF}, {0, 0xFF}, {1, 0xFF}, {2, 0xFF}, {3, 0xFF}},
}};

class Brush : public ::testing::Test {
 protected:
  Brush() {
    // Every tile pixel has the intensity bit; the background never has it.
    rig.writeTile(kTile, [](int r, int p) {
      const uint8_t bytes[4] = {static_cast<uint8_t>(1 << r), static_cast<uint8_t>(0xF0 >> (r % 4)),
                                static_cast<uint8_t>(0x5A ^ (r * 0x11)), 0xFF};
      return bytes[p];
    });
    rig.seg.setByte(cell::kBankCell, kBank1);
    rig.seg.setByte(cell::kSwatchCell, kSwatch);
    test::scramble(rig.page());
    // With the background below 8 and each tile pixel at 8 or more, a painted pixel can't be
    // mistaken for an unpainted one.
    rig.page().plane[kIntensity].fill(0);
  }

  // Writes the brush cells as the paint-size choice does.
  void choosePaintSize(int size) {
    WorkSegment& s = rig.seg;
    // Overwrites only the first `bytes` row cells: choosing size 5 after size 4 replaces 9 of the
    // 13 and leaves the last four as they were.
    auto copy = [&](const Cell& from, int bytes) {
      for (int i = 0; i < bytes; ++i) s.setByte(cell::kBrushRows.at(i), s.byte(from.at(i)));
    };
    auto doubling = [&](const uint8_t(&pair)[2]) {
      s.setByte(cell::kMaskDoubling, pair[0]);
      s.setByte(cell::kMaskDoubling.offset + 1, pair[1]);
    };
    switch (size) {
      case 1:
        s.setByte(cell::kBrushKind, 1);
        s.setByte(cell::kBrushRows, 0);
        break;
      case 2:
        s.setByte(cell::kBrushKind, 4);
        s.setByte(cell::kMaskSpan, 4);
        doubling(cell::kDoublingOn);
        copy(cell::kRowList2, 7);
        rig.e.useFullFootprint();
        break;
      case 3:
        s.setByte(cell::kBrushKind, 6);
        s.setByte(cell::kMaskSpan, 4);
        doubling(cell::kDoublingOff);
        copy(cell::kRowList3, 7);
        break;
      case 4:
        s.setByte(cell::kBrushKind, 7);
        s.setByte(cell::kMaskSpan, 8);
        copy(cell::kRowList4, 13);
        break;
      case 5:
        s.setByte(cell::kBrushKind, 8);
        s.setByte(cell::kMaskSpan, 8);
        copy(cell::kRowList5, 9);
        break;
    }
  }

  void stamp(int x, int y) { rig.e.brushStamp(x, y); }

  // Compares the whole page with `before` plus the footprint painted at (x, y).
  void expectStamped(const Page& before, const std::vector<Row>& footprint, int x, int y) {
    // The tile is sampled at screen coordinates, so the pattern stays fixed to the page wherever
    // the pointer is. Rows above or below the screen and pixels past its right edge are dropped.
    Page expected = before;
    for (const Row& row : footprint) {
      const int line = y + row.dy;
      if (line < 0 || line >= kScreenHeight) continue;
      for (int i = 0; i < 8; ++i)
        if ((row.mask >> (7 - i) & 1) && x + i < kScreenWidth)
          expected.setPixel(x + i, line, rig.tilePixelAt(kTile, x + i, line));
    }
    // Counts every mismatch but prints only the first five, which keeps a badly wrong page
    // readable.
    int wrong = 0;
    for (int line = 0; line < kScreenHeight; ++line)
      for (int px = 0; px < kScreenWidth; ++px)
        if (rig.page().pixel(px, line) != expected.pixel(px, line) && ++wrong <= 5)
          ADD_FAILURE() << "pixel (" << px << ", " << line << ") is " << rig.page().pixel(px, line)
                        << ", expected " << expected.pixel(px, line);
    EXPECT_EQ(wrong, 0);
  }

  test::EngineRig rig;
};

struct FootprintCase {
  int size, x, y;
  // False where the stamp must leave the whole page alone, even if part of the footprint would be
  // on the screen.
  bool paints;
};

class BrushFootprint : public Brush, public ::testing::WithParamInterface<FootprintCase> {};

TEST_P(BrushFootprint, PaintsTheSizesShapeClippedToTheScreen) {
  const FootprintCase c = GetParam();
  choosePaintSize(c.size);
  const Page before = rig.page();
  stamp(c.x, c.y);
  expectStamped(before, c.paints ? kFootprints[c.size] : std::vector<Row>{}, c.x, c.y);
}

std::vector<FootprintCase> footprintCases() {
  const std::vector<std::array<int, 3>> points = {
      {300, 200, 1}, {304, 201, 1}, {636, 200, 1}, {638, 200, 1}, {639, 200, 0},
      {300, 0, 1},   {300, 1, 1},   {300, 398, 1}, {300, 401, 1}, {300, 402, 1},
      {300, 403, 0}, {0, 0, 1},     {631, 399, 1}};
  std::vector<FootprintCase> cases;
  for (int size = 1; size <= 5; ++size)
    for (const auto& p : points) cases.push_back({size, p[0], p[1], p[2] != 0});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(AllSizes, BrushFootprint, ::testing::ValuesIn(footprintCases()),
                         [](const auto& info) {
                           // Test names must be unique and may hold only letters, digits and
                           // underscores, hence size5_x300_y200.
                           return "size" + std::to_string(info.param.size) + "_x" +
                                  std::to_string(info.param.x) + "_y" +
                                  std::to_string(info.param.y);
                         });

TEST_F(Brush, SizeTwoPaintsExactlyFourPixels) {
  choosePaintSize(2);
  stamp(101, 50);
  int painted = 0;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (rig.page().pixel(x, y) >= 8) {
        ++painted;
        EXPECT_TRUE((x == 101 || x == 102) && (y == 49 || y == 50)) << x << ", " << y;
      }
  EXPECT_EQ(painted, 4);
}

TEST_F(Brush, StartUpValuesPaintNothing) {
  const Page before = rig.page();
  stamp(300, 200);
  expectStamped(before, {}, 300, 200);
}

TEST_F(Brush, FirstStampAtTheInitialPreviousPositionIsSkipped) {
  choosePaintSize(5);
  const Page before = rig.page();
  // A new rig already remembers this position, so the very first stamp counts as a repeat; one
  // pixel to the right is enough to paint.
  stamp(215, 240);
  expectStamped(before, {}, 215, 240);
  stamp(216, 240);
  expectStamped(before, kFootprints[5], 216, 240);
}

TEST_F(Brush, RepeatedPositionPaintsOnceAndAOnePixelMovePaintsAgain) {
  choosePaintSize(4);
  stamp(300, 200);
  // Clearing the intensity plane wipes the mark of the first stamp, so a second painting at the
  // same place would show.
  rig.page().plane[kIntensity].fill(0);
  const Page cleared = rig.page();
  stamp(300, 200);
  expectStamped(cleared, {}, 300, 200);
  stamp(300, 201);
  expectStamped(cleared, kFootprints[4], 300, 201);
}

TEST_F(Brush, TheRepeatTestSeesTheLastPositionEvenWhenNothingWasPainted) {
  choosePaintSize(5);
  stamp(639, 100);  // off the painting bounds, but remembered
  EXPECT_EQ(rig.seg.word(cell::kBrushPrevOffset), 80 * 100 + 79);
  EXPECT_EQ(rig.seg.word(cell::kBrushPrevBit), 7);
  const Page before = rig.page();
  stamp(639, 100);
  stamp(100, 100);
  expectStamped(before, kFootprints[5], 100, 100);
}

TEST_F(Brush, StampsEightPixelsApartShowTheSamePattern) {
  choosePaintSize(4);
  rig.page().fill(0);
  stamp(301, 203);
  const Page first = rig.page();
  // Moved by 8 in both directions, one tile period, so both stamps meet the same tile pixels; the
  // two 8 x 8 footprints do not overlap.
  stamp(309, 211);
  for (int dy = -4; dy < 4; ++dy)
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(first.pixel(301 + i, 203 + dy), rig.page().pixel(309 + i, 211 + dy)) << i << dy;
}

TEST_F(Brush, SingleRowModeEndsWithEveryStampEvenASkippedOne) {
  struct Skip {
    int x, y;  // a size-1 stamp that paints nothing
  };
  // Three ways to be skipped: the position remembered at the start, x past the right bound, and y
  // past the lower one.
  const Skip skips[] = {{215, 240}, {639, 100}, {300, 403}};
  for (const Skip& k : skips) {
    choosePaintSize(1);
    stamp(k.x, k.y);
    EXPECT_EQ(rig.seg.byte(cell::kBrushSingleRow), 0);
    choosePaintSize(5);
    Page before = rig.page();
    stamp(300 + k.x % 8, 200);  // the whole footprint, not one pixel
    expectStamped(before, kFootprints[5], 300 + k.x % 8, 200);
  }
}

TEST_F(Brush, LeavesTheRowCounterIdleAfterAStamp) {
  choosePaintSize(5);
  // Zeroed first, so that the 0x10 found afterwards must come from the stamp.
  rig.seg.setByte(cell::kBrushRowCounter, 0);
  stamp(100, 100);
  EXPECT_EQ(rig.seg.byte(cell::kBrushRowCounter), 0x10);
}

}  // namespace
}  // namespace vd
