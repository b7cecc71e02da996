/*
 * Keeps the pointer and button state that the host updates and the program queries. Positions from
 * either side pass through moveTo, which holds them inside the current range, and arguments are
 * checked before anything is stored, so a refused call changes nothing. Changes to the pointer's
 * look gather in lookChanged_ until takeLookChange collects them.
 */
#include "platform/mouse.h"

#include <algorithm>

#include "platform/error.h"

namespace vd {

namespace {

constexpr int kMaxX = 639, kMaxY = 399;
constexpr int kStartX = 320, kStartY = 200;
constexpr int kMaxHotX = 15, kMaxHotY = 32;
constexpr int kMaxMode = 2;
constexpr int kPatternColumns = 16;
constexpr int kBytesPerPatternRow = 2;

void checkRange(bool ok) {
  if (!ok) throw MachineError(err::kIllegalCall);
}

bool onScreen(int x, int y) { return x >= 0 && x <= kMaxX && y >= 0 && y <= kMaxY; }

void checkButton(int n) { checkRange(n == Mouse::kLeft || n == Mouse::kRight); }

}  // namespace

void Mouse::start() {
  // Set directly, because moveTo would still clamp to the old range.
  x_ = kStartX;
  y_ = kStartY;
  visible_ = false;
  rx1_ = 0;
  ry1_ = 0;
  rx2_ = kMaxX;
  ry2_ = kMaxY;
  mode_ = kMaxMode;
  releases_.fill(0);
  lookChanged_ = true;
}

void Mouse::place(int x, int y, bool shown) {
  // Only off-screen positions raise an error; one on screen but outside the range is pulled to its
  // edge.
  checkRange(onScreen(x, y));
  moveTo(x, y);
  if (shown != visible_) lookChanged_ = true;
  visible_ = shown;  // a plain switch: hides are not counted against shows
}

int Mouse::button(int n) const {
  checkButton(n);
  return down_[n] ? 1 : 0;
}

int Mouse::releaseCount(int n) {
  checkButton(n);
  const int count = releases_[n];
  releases_[n] = 0;
  return count;
}

void Mouse::setShape(int hotX, int hotY, std::string_view pattern) {
  checkRange(hotX >= 0 && hotX <= kMaxHotX && hotY >= 0 && hotY <= kMaxHotY);
  hotX_ = hotX;
  hotY_ = hotY;
  pattern_.fill(0);
  const size_t n = std::min(pattern.size(), pattern_.size());
  for (size_t i = 0; i < n; ++i) pattern_[i] = static_cast<uint8_t>(pattern[i]);
  lookChanged_ = true;
}

void Mouse::setRange(int x1, int y1, int x2, int y2) {
  // The ordering test also protects moveTo, as std::clamp needs its low bound not above its high
  // one.
  checkRange(onScreen(x1, y1) && onScreen(x2, y2) && x1 <= x2 && y1 <= y2);
  rx1_ = x1;
  ry1_ = y1;
  rx2_ = x2;
  ry2_ = y2;
  // Pulls the pointer in at once: at x = 320, a range of 0..200 moves it to 200.
  moveTo(x_, y_);
}

void Mouse::setMode(int mode) {
  checkRange(mode >= 0 && mode <= kMaxMode);
  if (mode != mode_) lookChanged_ = true;
  mode_ = mode;
}

void Mouse::moveTo(int x, int y) {
  const int nx = std::clamp(x, rx1_, rx2_), ny = std::clamp(y, ry1_, ry2_);
  if (nx != x_ || ny != y_) lookChanged_ = true;
  x_ = nx;
  y_ = ny;
}

void Mouse::setButton(int n, bool down) {
  checkButton(n);
  // Counts only the change from down to up, so repeated "up" reports add nothing.
  if (down_[n] && !down) ++releases_[n];
  down_[n] = down;
}

bool Mouse::patternBit(int column, int row) const {
  if (column < 0 || column >= kPatternColumns || row < 0 || row >= kPointerRows) return false;
  // Column 10 of row 3 is in byte 3 * 2 + 1 = 7, at bit 7 - 2 = 5.
  const uint8_t byte = pattern_[row * kBytesPerPatternRow + column / 8];
  return (byte >> (7 - column % 8)) & 1;
}

}  // namespace vd
