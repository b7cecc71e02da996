#pragma once

namespace vd {

// Where the 640 x 400 screen lies in the window and how window pixels map back onto it. The
// screen is shown with square pixels (640 x 400) or, with the 4:3 aspect, stretched vertically
// to 640 x 480 as a PC-98 monitor showed it.
struct ViewRect {
  int x = 0, y = 0, w = 0, h = 0;
};

struct ScreenPoint {
  int x = 0, y = 0;
};

// Height of the shown screen before scaling: 400, or 480 with the 4:3 aspect.
int logicalHeight(bool aspect43);

// The largest whole scale factor (at least 1) at which the window fits an area of the desktop.
int fittingScale(int areaW, int areaH, bool aspect43);

// The screen centred in an output of outW x outH pixels at the largest whole factor that fits;
// an output smaller than one factor gets the largest rectangle of the screen's proportions.
ViewRect fitView(int outW, int outH, bool aspect43);

// The screen pixel under output pixel (px, py), clamped to the screen.
ScreenPoint screenPointAt(const ViewRect& view, int px, int py);

}  // namespace vd
