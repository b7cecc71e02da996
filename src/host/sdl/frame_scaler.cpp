#include "host/sdl/frame_scaler.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace vd {

namespace {
constexpr int kRowBytes = kScreenWidth * static_cast<int>(sizeof(uint32_t));

// The source index under the centre of each of `outputs` cells spanning `sources` ones, and the
// first output cell of each source one (with the count of outputs after the last).
void mapCells(int sources, int outputs, std::vector<int>& source, std::vector<int>& first) {
  source.resize(outputs);
  first.assign(sources + 1, outputs);
  for (int o = outputs - 1; o >= 0; --o) {
    const int s = static_cast<int>((2L * o + 1) * sources / (2L * outputs));
    source[o] = s;
    first[s] = o;
  }
  // Sources no output shows (a view smaller than the screen) start where the next one does.
  for (int s = sources - 1; s >= 0; --s) first[s] = std::min(first[s], first[s + 1]);
}

// The first and one past the last pixel where two rows differ, or none.
std::optional<std::pair<int, int>> changedSpan(const uint32_t* a, const uint32_t* b) {
  if (std::memcmp(a, b, kRowBytes) == 0) return std::nullopt;
  int left = 0, right = kScreenWidth;
  while (a[left] == b[left]) ++left;
  while (a[right - 1] == b[right - 1]) --right;
  return std::pair{left, right};
}
}  // namespace

std::optional<PixelArea> changedArea(const Composer::Frame& before, const Composer::Frame& after) {
  std::optional<PixelArea> area;
  for (int y = 0; y < kScreenHeight; ++y) {
    const auto span =
        changedSpan(before.data() + y * kScreenWidth, after.data() + y * kScreenWidth);
    if (!span) continue;
    if (!area) area = PixelArea{span->first, y, span->second, y + 1};
    area->left = std::min(area->left, span->first);
    area->right = std::max(area->right, span->second);
    area->bottom = y + 1;
  }
  return area;
}

void FrameScaler::setSize(int width, int height) {
  mapCells(kScreenWidth, std::max(0, width), sourceColumn_, firstColumn_);
  mapCells(kScreenHeight, std::max(0, height), sourceRow_, firstRow_);
}

PixelArea FrameScaler::scale(const Composer::Frame& frame, const PixelArea& area, uint32_t* out,
                             int pitch) const {
  const PixelArea shown{firstColumn_[area.left], firstRow_[area.top], firstColumn_[area.right],
                        firstRow_[area.bottom]};
  const uint32_t* lastSource = nullptr;
  const uint32_t* lastLine = nullptr;
  for (int y = shown.top; y < shown.bottom; ++y) {
    const uint32_t* source = frame.data() + sourceRow_[y] * kScreenWidth;
    uint32_t* line = out + static_cast<ptrdiff_t>(y) * pitch;
    // A row shown again (every row at a whole factor above 1) is a copy of the one above.
    if (source == lastSource) {
      std::memcpy(line + shown.left, lastLine + shown.left,
                  (shown.right - shown.left) * sizeof(uint32_t));
    } else {
      for (int x = shown.left; x < shown.right; ++x) line[x] = source[sourceColumn_[x]];
    }
    lastSource = source;
    lastLine = line;
  }
  return shown;
}

}  // namespace vd
