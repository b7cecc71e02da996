/*
 * Places the screen in the window and maps window pixels back to screen pixels. fitView makes the
 * rectangle that screenPointAt later inverts.
 */
#include "host/sdl/view_geometry.h"

#include <algorithm>

#include "platform/graphics.h"

namespace vd {

namespace {
constexpr int kAspectHeight = 480;  // 640 x 480 is 4:3
}  // namespace

int logicalHeight(bool aspect43) { return aspect43 ? kAspectHeight : kScreenHeight; }

int fittingScale(int areaW, int areaH, bool aspect43) {
  return std::max(1, std::min(areaW / kScreenWidth, areaH / logicalHeight(aspect43)));
}

ViewRect fitView(int outW, int outH, bool aspect43) {
  const int lh = logicalHeight(aspect43);
  ViewRect v;
  const int scale = std::min(outW / kScreenWidth, outH / lh);
  if (scale >= 1) {
    v.w = kScreenWidth * scale;
    v.h = lh * scale;
  } else if (static_cast<long>(outW) * lh <= static_cast<long>(outH) * kScreenWidth) {
    v.w = std::max(1, outW);
    v.h = std::max(1, static_cast<int>(static_cast<long>(outW) * lh / kScreenWidth));
  } else {
    v.h = std::max(1, outH);
    v.w = std::max(1, static_cast<int>(static_cast<long>(outH) * kScreenWidth / lh));
  }
  v.x = (outW - v.w) / 2;
  v.y = (outH - v.h) / 2;
  return v;
}

ScreenPoint screenPointAt(const ViewRect& view, int px, int py) {
  // An empty view would divide by zero below.
  if (view.w <= 0 || view.h <= 0) return {};
  auto scaled = [](int offset, int extent, int size) {
    const long q = static_cast<long>(offset) * size / extent;
    // A pointer over the border sticks to the nearest edge, at most 639 across.
    return static_cast<int>(std::clamp<long>(q, 0, size - 1));
  };
  return {scaled(px - view.x, view.w, kScreenWidth), scaled(py - view.y, view.h, kScreenHeight)};
}

}  // namespace vd
