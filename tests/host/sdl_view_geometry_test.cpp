/*
 * Checks the arithmetic that places the 640 x 400 screen in a window: the choice of a whole
 * factor, the centred view rectangle, and the way back from a window pixel to a screen pixel. With
 * the aspect flag set, the picture counts as 480 rows high per factor.
 */
#include <gtest/gtest.h>

#include "host/sdl/view_geometry.h"

namespace vd {
namespace {

TEST(SdlViewGeometry, ScaleIsTheLargestWholeFactorThatFits) {
  struct Case {
    int w, h;
    bool aspect;
    int scale;
  };
  // The tighter direction decides: 1920 x 1032 has room for 3 widths but 2 heights, so 2. At 2560
  // x 1392 the aspect flag lowers 1392 / 400 = 3 to 1392 / 480 = 2. The result stays at 1 even
  // when the screen does not fit.
  const Case cases[] = {
      {1920, 1032, false, 2}, {2560, 1392, false, 3}, {3840, 2112, false, 5},
      {1920, 1032, true, 2},  {2560, 1392, true, 2},  {1280, 800, false, 2},
      {1279, 800, false, 1},  {800, 600, false, 1},   {320, 200, false, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fittingScale(c.w, c.h, c.aspect), c.scale) << c.w << "x" << c.h;
  }
}

TEST(SdlViewGeometry, ViewIsCentredAtAWholeFactor) {
  struct Case {
    int outW, outH;
    bool aspect;
    ViewRect view;
  };
  // The space left over is halved: 1920 x 1080 at factor 2 leaves 640 columns and 280 rows, so the
  // view starts at (320, 140).
  const Case cases[] = {
      {1280, 800, false, {0, 0, 1280, 800}},
      {1920, 1080, false, {320, 140, 1280, 800}},
      {1920, 1080, true, {320, 60, 1280, 960}},
      {1300, 810, false, {10, 5, 1280, 800}},
      {640, 480, true, {0, 0, 640, 480}},
      // Smaller than the screen: as large as the proportions allow.
      {320, 400, false, {0, 100, 320, 200}},
      {640, 200, false, {160, 0, 320, 200}},
  };
  for (const Case& c : cases) {
    const ViewRect v = fitView(c.outW, c.outH, c.aspect);
    EXPECT_EQ(v.x, c.view.x) << c.outW << "x" << c.outH;
    EXPECT_EQ(v.y, c.view.y) << c.outW << "x" << c.outH;
    EXPECT_EQ(v.w, c.view.w) << c.outW << "x" << c.outH;
    EXPECT_EQ(v.h, c.view.h) << c.outW << "x" << c.outH;
  }
}

TEST(SdlViewGeometry, WindowPixelsMapOntoTheScreenAndClampAtItsEdges) {
  struct Case {
    ViewRect view;
    int px, py;
    int x, y;
  };
  const ViewRect doubled{0, 0, 1280, 800};
  // Here a screen column is 2 window pixels wide and a row 2.4 high, so 480 pixels below the top
  // edge is row 200, and 959 rounds down to 399.
  const ViewRect letterboxed43{320, 60, 1280, 960};
  const Case cases[] = {
      {doubled, 0, 0, 0, 0},
      {doubled, 1, 1, 0, 0},
      {doubled, 2, 3, 1, 1},
      {doubled, 1279, 799, 639, 399},
      {doubled, 5000, 5000, 639, 399},
      {doubled, -10, -10, 0, 0},
      {letterboxed43, 320, 60, 0, 0},
      {letterboxed43, 319, 59, 0, 0},
      {letterboxed43, 320 + 640, 60 + 480, 320, 200},
      {letterboxed43, 320 + 1279, 60 + 959, 639, 399},
  };
  for (const Case& c : cases) {
    const ScreenPoint p = screenPointAt(c.view, c.px, c.py);
    EXPECT_EQ(p.x, c.x) << c.px << "," << c.py;
    EXPECT_EQ(p.y, c.y) << c.px << "," << c.py;
  }
}

}  // namespace
}  // namespace vd
