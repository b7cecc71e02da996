/*
 * Draws on a `Graphics` and reads the result back pixel by pixel. Coordinates pass through the
 * window mapping, are rounded to pixels and clipped to the viewport, and end up as bits in the
 * four planes of the drawing page. The page and tile tests check that bit layout first, on which
 * the later pixel counts rest. Viewport, window, palette and selected pages are state kept between
 * calls, so tests that draw several scenes reset it or clear the page in between.
 */
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/error.h"

namespace vd {
namespace {

// A tile whose pixels all differ in their row and column: row r has blue set at column r only,
// red on the left half of even rows and intensity at column 7 of row 0.
TileString markedTile() {
  // Eight rows of four bytes, one byte per plane, so row r of plane p is byte 4 * r + p, and the
  // leftmost pixel is bit 7.
  TileString tile(32, '\0');
  for (int r = 0; r < 8; ++r) {
    tile[4 * r + kBlue] = static_cast<char>(0x80 >> r);
    tile[4 * r + kRed] = static_cast<char>(r % 2 == 0 ? 0xF0 : 0x00);
  }
  tile[kIntensity] = 0x01;
  return tile;
}

class GraphicsTest : public ::testing::Test {
 protected:
  // Follows the drawing page, whereas `countOf` looks at page 0 unless told otherwise; after
  // `selectPages` the two may read different pages.
  int at(int x, int y) const { return g.page(g.drawingPage()).pixel(x, y); }
  // Pixels of a number on a page, within a rectangle (the whole screen by default).
  int countOf(int number, int page = 0, int x1 = 0, int y1 = 0, int x2 = kScreenWidth - 1,
              int y2 = kScreenHeight - 1) const {
    // Both corners are included and the coordinates are screen pixels, not affected by viewport or
    // window.
    int n = 0;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) n += g.page(page).pixel(x, y) == number;
    }
    return n;
  }
  // The unit window on the square viewport of half-size `half` about (cx, cy).
  void unitSwatch(int cx, int cy, int half) {
    // The viewport is 2 * half + 1 pixels wide, so it has a middle pixel, and window point (0, 0)
    // falls on (cx, cy).
    g.viewport(cx - half, cy - half, cx + half, cy + half);
    g.window(-1, -1, 1, 1);
  }

  // Big (two pages), so it lives on the heap with the fixture.
  Graphics g;
};

TEST(PageTest, PlaneLayout) {
  struct Case {
    int x, y, number, offset;
    uint8_t bit;
  };
  // The byte is y * 80 + x / 8 and the bit 0x80 >> x % 8: for (9, 1) that is byte 81 and bit 0x40.
  // Bit p of the number goes to plane p.
  const Case cases[] = {
      {0, 0, 1, 0, 0x80},          // top-left is bit 7 of byte 0
      {639, 399, 8, 31999, 0x01},  // bottom-right is bit 0 of the last byte
      {9, 1, 11, 81, 0x40},        // 11 = blue + red + intensity
      {7, 2, 4, 160, 0x01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // A new page for each case, because all bytes but the ones just set are expected to be 0.
    auto page = std::make_unique<Page>();
    page->setPixel(c.x, c.y, c.number);
    for (int p = 0; p < kPlaneCount; ++p) {
      for (int i = 0; i < kPlaneBytes; ++i) {
        const uint8_t expected = (i == c.offset && (c.number >> p & 1)) ? c.bit : 0;
        ASSERT_EQ(page->plane[p][i], expected) << "plane " << p << " byte " << i;
      }
    }
    EXPECT_EQ(page->pixel(c.x, c.y), c.number);
  }
}

TEST(PageTest, FillSetsEveryByteOfEachPlane) {
  auto page = std::make_unique<Page>();
  page->fill(5);  // blue + green
  for (int i : {0, 12345, kPlaneBytes - 1}) {
    EXPECT_EQ(page->plane[kBlue][i], 0xFF);
    EXPECT_EQ(page->plane[kRed][i], 0x00);
    EXPECT_EQ(page->plane[kGreen][i], 0xFF);
    EXPECT_EQ(page->plane[kIntensity][i], 0x00);
  }
  // Going from 5 (0101) to 10 (1010) flips all four planes, so setting a pixel must clear bits as
  // well as set them. Pixels 99 to 101 share byte 12 of their row, so the neighbours show that
  // only one bit was touched.
  page->setPixel(100, 100, 10);
  EXPECT_EQ(page->pixel(100, 100), 10);
  EXPECT_EQ(page->pixel(101, 100), 5);
  EXPECT_EQ(page->pixel(99, 100), 5);
}

TEST(TilePixelTest, ReadsPlaneBitsOfTheRow) {
  const TileString tile = markedTile();
  struct Case {
    int column, row, number;
  };
  // In row 0 column 0 has blue and red, 1 + 2 = 3. In row 4 red ends at column 3, so column 4 has
  // the blue bit alone.
  const Case cases[] = {
      {0, 0, 1 | 2}, {7, 0, 8}, {3, 3, 1}, {2, 3, 0}, {1, 2, 2}, {5, 5, 1}, {4, 4, 1}, {6, 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tilePixel(tile, c.column, c.row), c.number) << c.column << "," << c.row;
  }
}

// Left of and above its origin the tile repeats as well.
TEST(TilePixelTest, RepeatsEveryEightPixelsBothWays) {
  const TileString tile = markedTile();
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) {
      const int number = tilePixel(tile, column, row);
      EXPECT_EQ(tilePixel(tile, column + 8, row + 16), number) << column << "," << row;
      // The remainder of a negative number is negative in C++ (-3 % 8 is -3), while the tile needs
      // column 5 there; hence the check on this side of the origin.
      EXPECT_EQ(tilePixel(tile, column - 8, row - 8), number) << column << "," << row;
      EXPECT_EQ(tilePixel(tile, column - 80, row), number) << column << "," << row;
    }
  }
}

TEST(TilePixelTest, MissingBytesReadAsZero) {
  const TileString shortTile("\xFF\xFF", 2);  // row 0: blue and red only
  // The two bytes are blue and red of row 0, giving 1 + 2 = 3. Row 1 would start at byte 4, beyond
  // the end, and reads 0.
  EXPECT_EQ(tilePixel(shortTile, 0, 0), 3);
  EXPECT_EQ(tilePixel(shortTile, 7, 1), 0);
  EXPECT_EQ(tilePixel(TileString(), 4, 4), 0);
}

TEST_F(GraphicsTest, StartsWithTheStartPalette) {
  EXPECT_EQ(g.palette(), Graphics::kStartPalette);
  EXPECT_EQ(g.paletteEntry(8), 0x777);
  g.setPaletteEntry(8, 0x123);
  g.setPaletteEntry(15, 0xFFF);
  EXPECT_EQ(g.paletteEntry(8), 0x123);
  // Puts back the whole table, not just the entries changed above.
  g.startPaletteMode();
  EXPECT_EQ(g.palette(), Graphics::kStartPalette);
}

TEST_F(GraphicsTest, DrawingOnOnePageLeavesTheOther) {
  // With {} as the interior a filled box is painted throughout in its outline number; for a circle
  // {} leaves the inside untouched.
  g.filledBox(0, 0, 639, 399, 6, {});
  // The first argument is the page drawn on, the second the page shown.
  g.selectPages(1, 1);
  g.filledBox(0, 0, 639, 399, 1, 13);
  g.pset(5, 5, 2);
  EXPECT_EQ(countOf(6, 0), kScreenWidth * kScreenHeight);
  g.selectPages(0, 0);
  EXPECT_EQ(g.drawingPage(), 0);
  EXPECT_EQ(g.shown().pixel(5, 5), 6);
  EXPECT_EQ(g.page(1).pixel(5, 5), 2);
  EXPECT_EQ(g.page(1).pixel(100, 100), 13);
}

TEST_F(GraphicsTest, SelectingPagesResetsMappingAndViewport) {
  unitSwatch(100, 100, 10);
  // Without the reset, pixel (639, 399) would be clipped by the small viewport and (0, 0) would
  // land on its centre.
  g.selectPages(0, 1);
  EXPECT_EQ(g.shownPage(), 1);
  g.pset(639, 399, 3);
  g.pset(0, 0, 3);
  EXPECT_EQ(at(639, 399), 3);
  EXPECT_EQ(at(0, 0), 3);
  EXPECT_EQ(g.mapX(1), 1);
}

TEST_F(GraphicsTest, ClearFillsTheDrawingPageWithTheBackground) {
  g.setBackground(7);
  g.selectPages(1, 0);
  g.clear();
  EXPECT_EQ(countOf(7, 1), kScreenWidth * kScreenHeight);
  // Setting the background paints nothing by itself, and `clear` leaves the shown page alone when
  // another is being drawn on.
  EXPECT_EQ(countOf(0, 0), kScreenWidth * kScreenHeight);
}

TEST_F(GraphicsTest, WindowMapsOntoTheViewportEdges) {
  g.viewport(100, 50, 120, 70);
  g.window(-1, -1, 1, 1);
  EXPECT_EQ(g.mapX(-1), 100);
  EXPECT_EQ(g.mapX(1), 120);
  EXPECT_EQ(g.mapX(0), 110);
  EXPECT_EQ(g.mapY(-1), 50);
  // The height of 20 pixels covers 2 units, so y = 0.26 lies at 50 + 1.26 * 10 = 62.6.
  EXPECT_EQ(g.mapY(0.26), 63);  // 62.6 rounds to the nearest pixel
  g.window(0, 1, 1, 0);         // y1 still goes to the top edge
  EXPECT_EQ(g.mapY(1), 50);
  EXPECT_EQ(g.mapY(0), 70);
  g.resetWindow();
  // Without a window, coordinates are screen pixels and not offsets from the viewport corner: 7.4
  // gives 7 although the viewport starts at 100.
  EXPECT_EQ(g.mapX(7.4), 7);
}

TEST_F(GraphicsTest, ViewportBorderLiesJustOutsideAndDrawingNeverReachesIt) {
  g.viewport(100, 50, 120, 70, 8, 1);
  for (int x = 99; x <= 121; ++x) {
    EXPECT_EQ(at(x, 49), 1);
    EXPECT_EQ(at(x, 71), 1);
  }
  for (int y = 49; y <= 71; ++y) {
    EXPECT_EQ(at(99, y), 1);
    EXPECT_EQ(at(121, y), 1);
  }
  EXPECT_EQ(countOf(8), 21 * 21);
  // A frame of 23 x 23 around 21 x 21 pixels: 529 - 441 = 88.
  EXPECT_EQ(countOf(1), 4 * 22);

  g.window(-1, -1, 1, 1);
  // These shapes all reach beyond the window, so they would run over the frame if clipping were
  // off by one. The filled box comes after the circle and covers it, which is why the viewport
  // ends up entirely in 6.
  g.circle(0, 0, 2, 5, 5);
  g.filledBox(-3, -3, 3, 3, 6, {});
  g.box(-2, -2, 2, 2, 6);
  g.pset(-1.2, 0, 6);
  EXPECT_EQ(countOf(1), 4 * 22);
  EXPECT_EQ(countOf(6), 21 * 21);
}

TEST_F(GraphicsTest, ViewportBorderIsClippedToTheScreen) {
  g.viewport(0, 0, 10, 10, std::nullopt, 4);
  // The left and top sides are off the screen. Column 11 and row 11 keep 11 pixels each, plus the
  // corner they share.
  EXPECT_EQ(countOf(4), 11 + 11 + 1);
  EXPECT_EQ(at(11, 11), 4);
  EXPECT_EQ(at(11, 0), 4);
  EXPECT_EQ(at(0, 11), 4);
  g.viewport(0, 0, 639, 399, std::nullopt, 4);  // the frame is wholly off the screen
  // Still the 23 pixels from before: without an area number the viewport call paints nothing
  // inside, even over old drawing.
  EXPECT_EQ(countOf(4), 23);
}

TEST_F(GraphicsTest, DrawingIsClippedToTheViewport) {
  g.viewport(10, 10, 20, 20);
  g.box(0, 0, 30, 30, 1);  // outline wholly outside
  EXPECT_EQ(countOf(1), 0);
  g.filledBox(15, 15, 5, 5, 2, {});  // corners in any order
  // The box covers 5 to 15 and the viewport starts at 10, leaving 10 to 15 both ways.
  EXPECT_EQ(countOf(2), 6 * 6);
  EXPECT_EQ(at(10, 10), 2);
  EXPECT_EQ(at(9, 10), 0);
  g.pset(9, 15, 3);
  g.pset(21, 15, 3);
  g.pset(20, 20, 3);
  EXPECT_EQ(countOf(3), 1);
  g.circle(20, 20, 5, 4, 4);
  EXPECT_EQ(at(21, 20), 0);
  EXPECT_EQ(at(20, 21), 0);
  EXPECT_EQ(at(20, 20), 4);
}

TEST_F(GraphicsTest, BoxOutlineIncludesItsCorners) {
  g.box(8, 7, 5, 5, 9);
  // Top and bottom are 4 pixels each with the corners; the one row between them adds 2.
  EXPECT_EQ(countOf(9), 4 + 4 + 2);
  for (auto [x, y] : {std::pair{5, 5}, {8, 5}, {5, 7}, {8, 7}, {5, 6}, {8, 6}}) {
    EXPECT_EQ(at(x, y), 9) << x << "," << y;
  }
  EXPECT_EQ(at(6, 6), 0);
}

TEST_F(GraphicsTest, BoxSidesAreClippedToTheViewport) {
  g.viewport(10, 10, 20, 20);
  g.box(15, 5, 25, 25, 6);  // only the left side crosses the viewport, over all its rows
  // A side outside the viewport is dropped and not moved to its edge, which would add pixels to
  // these 11.
  EXPECT_EQ(countOf(6), 11);
  EXPECT_EQ(countOf(6, 0, 15, 10, 15, 20), 11);
}

// Coordinates round half away from zero: 2.5 to 3, -0.5 to -1 (off the screen).
TEST_F(GraphicsTest, PointsRoundHalfAwayFromZero) {
  // 2.5 tells this rounding from rounding to even, which gives 2; -0.5 tells it from floor(x +
  // 0.5), which gives 0 and would draw a point.
  const struct {
    double x;
    int column;  // -1: off the screen
  } cases[] = {{2.5, 3}, {2.49, 2}, {3.5, 4}, {638.5, 639}, {0.49, 0}, {-0.49, 0}, {-0.5, -1}};
  for (const auto& c : cases) {
    g.clear();
    g.pset(c.x, 7, 12);
    EXPECT_EQ(countOf(12), c.column < 0 ? 0 : 1) << c.x;
    if (c.column >= 0) {
      EXPECT_EQ(at(c.column, 7), 12) << c.x;
    }
  }
}

TEST_F(GraphicsTest, FillRectPaintsItsWholeAreaWithoutOutlineClippedToTheViewport) {
  g.viewport(10, 10, 20, 20);
  g.fillRect(25, 15, 5, 12, 11);  // corners in any order
  // Columns 5 to 25 are cut to 10 to 20, which is 11; rows 12 to 15 are all inside, which is 4.
  EXPECT_EQ(countOf(11), 11 * 4);
  EXPECT_EQ(countOf(11, 0, 10, 12, 20, 15), 11 * 4);
  g.fillRect(10, 16, 17, 16, markedTile());  // a tile fill, anchored to the screen
  for (int x = 10; x <= 17; ++x) EXPECT_EQ(at(x, 16), tilePixel(markedTile(), x, 16)) << x;
}

TEST_F(GraphicsTest, FilledBoxOutlinesAndFillsTheInside) {
  g.filledBox(100, 100, 110, 105, 1, 13);
  // The box is 11 x 6: 30 outline pixels and 36 inside make up all 66, so none is painted twice or
  // missed.
  EXPECT_EQ(countOf(1), 2 * 11 + 2 * 4);
  EXPECT_EQ(countOf(13), 9 * 4);
  EXPECT_EQ(at(101, 101), 13);
  EXPECT_EQ(at(110, 103), 1);
}

TEST_F(GraphicsTest, TileFillIsAnchoredToTheScreen) {
  const TileString tile = markedTile();
  g.filledBox(3, 5, 30, 21, 0, tile);
  g.circle(200, 100, 17, 0, tile);
  // ASSERT_EQ returns from the function it stands in, which must return void; here it leaves the
  // lambda only, so the second area is still checked after a mismatch in the first.
  const auto expectAnchored = [&](int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        ASSERT_EQ(at(x, y), tilePixel(tile, x % 8, y % 8)) << x << "," << y;
      }
    }
  };
  // Pixel (4, 6) must show column 4, row 6 of the tile, not the tile's own corner. Both areas keep
  // clear of the outlines: the corners of the second are about 14.1 from the centre, within radius
  // 17.
  expectAnchored(4, 6, 29, 20);
  expectAnchored(190, 90, 210, 110);
}

TEST_F(GraphicsTest, UnitCircleOfRadiusOneTouchesTheViewportSides) {
  for (int half : {10, 12}) {
    SCOPED_TRACE(half);
    const int cx = 30 * half, cy = 200;
    unitSwatch(cx, cy, half);
    // A tile of all ones sets every plane, so the inside is 15 and can be told from the outline in
    // 7.
    g.circle(0, 0, 1, 7, TileString(32, '\xFF'));
    for (auto [x, y] :
         {std::pair{cx - half, cy}, {cx + half, cy}, {cx, cy - half}, {cx, cy + half}}) {
      EXPECT_EQ(at(x, y), 7) << x << "," << y;
    }
    EXPECT_EQ(at(cx - half, cy - half), 0);
    EXPECT_EQ(at(cx + half, cy + half), 0);
    EXPECT_EQ(at(cx, cy), 15);
    // The fill has to reach the pixel next to the outline, with no gap between them.
    EXPECT_EQ(at(cx + half - 1, cy), 15);
  }
}

TEST_F(GraphicsTest, UnitCircleOfRadiusTwoFillsTheWholeViewport) {
  struct Case {
    int half, outline;
    Fill fill;
    int filled;  // the number the whole viewport ends up in
  };
  // A corner of the window is about 1.41 from the centre, less than the radius of 2, so the
  // outline falls wholly outside the viewport and only the fill shows.
  const Case cases[] = {
      {10, 7, TileString(32, '\xFF'), 15},
      {12, 3, 3, 3},
      {4, 0, 0, 0},  // the 9 x 9 sample over area 8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.half);
    // Drops the viewport and window of the previous case; otherwise the box below would be mapped
    // and clipped by them and not clear the screen.
    g.selectPages(0, 0);
    g.filledBox(0, 0, 639, 399, 9, {});
    g.viewport(300 - c.half, 200 - c.half, 300 + c.half, 200 + c.half, 8, 1);
    g.window(-1, -1, 1, 1);
    g.circle(0, 0, 2, c.outline, c.fill);
    const int side = 2 * c.half + 1;
    EXPECT_EQ(countOf(c.filled), side * side);
    EXPECT_EQ(countOf(1), 4 * (side + 1));
  }
}

TEST_F(GraphicsTest, SmallPixelCirclesLookRound) {
  // A ground of 8 keeps untouched pixels apart from those filled with 0.
  g.filledBox(0, 0, 639, 399, 8, {});
  g.circle(50, 50, 1, 1, 0);  // a plus: four outline pixels round the filled centre
  EXPECT_EQ(at(50, 50), 0);
  for (auto [x, y] : {std::pair{49, 50}, {51, 50}, {50, 49}, {50, 51}}) EXPECT_EQ(at(x, y), 1);
  EXPECT_EQ(at(49, 49), 8);
  EXPECT_EQ(at(51, 51), 8);
  g.circle(100, 50, 0, 2, {});
  EXPECT_EQ(at(100, 50), 2);
  EXPECT_EQ(countOf(2), 1);
  g.circle(150, 50, 2, 3, 0);  // 5 x 5 without its corners, the centre 3 x 3 filled
  // 25 pixels less 4 corners less the 9 in the middle.
  EXPECT_EQ(countOf(3), 12);
  EXPECT_EQ(at(148, 48), 8);
  EXPECT_EQ(at(149, 49), 0);
}

TEST_F(GraphicsTest, CircleOutlineOfRadiusTenFollowsTheMidpointCircle) {
  g.circle(100, 100, 10, 1, {});
  // One octant, from the top going clockwise; the rest is its mirror images.
  const std::pair<int, int> octant[] = {{0, 10}, {1, 10}, {2, 10}, {3, 10},
                                        {4, 9},  {5, 9},  {6, 8},  {7, 7}};
  int expected = 0;
  for (auto [dx, dy] : octant) {
    for (auto [sx, sy] : {std::pair{1, 1}, {-1, 1}, {1, -1}, {-1, -1}}) {
      EXPECT_EQ(at(100 + sx * dx, 100 - sy * dy), 1);
      EXPECT_EQ(at(100 + sy * dy, 100 - sx * dx), 1);
    }
    // A point on an axis or diagonal coincides with some of its mirror images and has 4 distinct
    // ones, others have 8: 2 * 4 + 6 * 8 = 56 in all.
    expected += (dx == 0 || dx == dy) ? 4 : 8;
  }
  EXPECT_EQ(countOf(1), expected);
}

TEST_F(GraphicsTest, CircleFillStaysInsideItsOutline) {
  const int cx = 320, cy = 200;
  for (int r = 1; r <= 40; ++r) {
    SCOPED_TRACE(r);
    // One pixel wider than the circle on each side, so the ground around it is scanned too.
    const int x1 = cx - r - 1, y1 = cy - r - 1, x2 = cx + r + 1, y2 = cy + r + 1;
    g.filledBox(0, 0, 639, 399, 0, {});
    g.circle(cx, cy, r, 1, 2);
    const int side = 2 * r + 1;  // nothing is drawn beyond the radius
    // Painted pixels on the whole screen must equal those within the square around the circle, so
    // none lies outside it.
    ASSERT_EQ(kScreenWidth * kScreenHeight - countOf(0),
              side * side - countOf(0, 0, cx - r, cy - r, cx + r, cy + r));
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        if (at(x, y) != 2) continue;
        for (auto [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
          // A filled pixel that touches the ground would mean a gap in the outline. Only the four
          // direct neighbours count; diagonal contact is allowed.
          ASSERT_NE(at(nx, ny), 0) << x << "," << y;
        }
      }
    }
    const int withFill = countOf(1, 0, x1, y1, x2, y2);
    g.filledBox(0, 0, 639, 399, 0, {});
    g.circle(cx, cy, r, 1, {});
    ASSERT_EQ(countOf(1, 0, x1, y1, x2, y2), withFill);  // the same outline with or without fill
    ASSERT_EQ(at(cx + r, cy), 1);
    ASSERT_EQ(at(cx + r + 1, cy), 0);
  }
}

TEST_F(GraphicsTest, PointOutsideTheScreenAnswersZero) {
  g.filledBox(0, 0, 639, 399, 7, {});
  // The page is full of 7, so an offset that wraps round would show: column 640 of row 0 is the
  // same byte as column 0 of row 1.
  for (auto [x, y] : {std::pair{-1, 0}, {640, 0}, {0, 400}, {640, 400}, {0, -1}}) {
    EXPECT_EQ(g.point(x, y), 0) << x << "," << y;
  }
  EXPECT_EQ(g.point(639, 399), 7);
  // The viewport now ends at (639, 399), so (1, 1) is the last pixel of the screen and (1.2, 1.2)
  // maps to (641, 401), off it.
  unitSwatch(629, 389, 10);  // a mapped point is mapped first
  g.pset(0, 0, 3);
  EXPECT_EQ(g.point(0, 0), 3);
  EXPECT_EQ(g.point(1, 1), 7);
  EXPECT_EQ(g.point(1.2, 1.2), 0);
  // Such a value fits no int, and converting it would be undefined in C++, so the range has to be
  // settled while it is still a double.
  EXPECT_EQ(g.point(1e30, -1e30), 0);
}

TEST_F(GraphicsTest, ArgumentsOutOfRangeRaiseError5) {
  // The name identifies the case in a failure message, as the calls cannot be printed.
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"palette entry 16", [&] { g.setPaletteEntry(16, 0); }},
      {"palette entry -1", [&] { g.setPaletteEntry(-1, 0); }},
      {"palette code 1000h", [&] { g.setPaletteEntry(0, 0x1000); }},
      {"palette code -1", [&] { g.setPaletteEntry(0, -1); }},
      {"background 16", [&] { g.setBackground(16); }},
      {"page 2", [&] { g.selectPages(2, 0); }},
      {"shown page -1", [&] { g.selectPages(0, -1); }},
      {"page 2 read", [&] { g.page(2); }},
      {"page -1 read", [&] { std::as_const(g).page(-1); }},
      {"viewport flat", [&] { g.viewport(10, 10, 10, 20); }},
      {"viewport reversed", [&] { g.viewport(20, 10, 10, 20); }},
      {"viewport y reversed", [&] { g.viewport(10, 20, 20, 10); }},
      {"viewport right edge", [&] { g.viewport(0, 0, 640, 10); }},
      {"viewport left edge", [&] { g.viewport(-1, 0, 10, 10); }},
      {"viewport bottom edge", [&] { g.viewport(0, 0, 10, 400); }},
      {"viewport area 16", [&] { g.viewport(0, 0, 10, 10, 16); }},
      {"viewport border -1", [&] { g.viewport(0, 0, 10, 10, 1, -1); }},
      {"window flat", [&] { g.window(1, 0, 1, 1); }},
      {"pset 16", [&] { g.pset(0, 0, 16); }},
      {"box -1", [&] { g.box(0, 0, 5, 5, -1); }},
      {"filled box outline 16", [&] { g.filledBox(0, 0, 5, 5, 16, {}); }},
      {"filled box interior 16", [&] { g.filledBox(0, 0, 5, 5, 1, 16); }},
      {"circle 16", [&] { g.circle(5, 5, 2, 16, {}); }},
      {"circle fill -1", [&] { g.circle(5, 5, 2, 1, -1); }},
      {"circle radius -1", [&] { g.circle(5, 5, -1, 1, {}); }},
  };
  for (const auto& [name, call] : cases) {
    try {
      call();
      // Reached only if the call returned normally; an exception of another type is not caught
      // here and fails the test as well.
      ADD_FAILURE() << name << ": no error";
    } catch (const MachineError& e) {
      EXPECT_EQ(e.number, err::kIllegalCall) << name;
    }
  }
  // A rejected call changes nothing.
  EXPECT_EQ(countOf(0), kScreenWidth * kScreenHeight);
  EXPECT_EQ(g.palette(), Graphics::kStartPalette);
  // A viewport or window kept from one of the rejected calls would move or clip this corner pixel.
  g.pset(639, 399, 1);
  EXPECT_EQ(at(639, 399), 1);
}

}  // namespace
}  // namespace vd
