#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace vd {

constexpr int kPointerPatternBytes = 64;
constexpr int kPointerRows = 32;  // 32 rows of 16 pixels, two bytes a row, MSB leftmost

// The mouse driver: pointer, range, shape, mode setting, buttons and release counters. The
// pointer is an overlay drawn by the frame composer from the shape; it never touches a page.
class Mouse {
 public:
  enum Button { kLeft = 1, kRight = 2 };

  // Driver side, called by the program's services.
  void start();                          // pointer (320, 200), full range, mode 2, counters 0
  void place(int x, int y, bool shown);  // out-of-range arguments raise error 5
  int x() const { return x_; }
  int y() const { return y_; }
  int button(int n) const;  // 1 down, 0 up; n other than 1, 2 raises error 5
  int releaseCount(int n);  // releases since the last query of that button
  void setShape(int hotX, int hotY, std::string_view pattern);  // first 64 bytes, zero-padded
  void setRange(int x1, int y1, int x2, int y2);
  void setMode(int mode);  // 0..2, above raises error 5

  // Host side.
  void moveTo(int x, int y);  // kept inside the range
  void setButton(int n, bool down);
  bool anyButtonDown() const { return down_[kLeft] || down_[kRight]; }
  // True when the pointer may look different since the last call (moved, shown or hidden, new
  // shape or mode).
  bool takeLookChange() {
    const bool changed = lookChanged_;
    lookChanged_ = false;
    return changed;
  }

  // For the composer.
  bool visible() const { return visible_; }
  int mode() const { return mode_; }
  int hotX() const { return hotX_; }
  int hotY() const { return hotY_; }
  const std::array<uint8_t, kPointerPatternBytes>& pattern() const { return pattern_; }
  bool patternBit(int column, int row) const;  // column 0..15, row 0..31

 private:
  int x_ = 320, y_ = 200;
  bool visible_ = false;
  int rx1_ = 0, ry1_ = 0, rx2_ = 639, ry2_ = 399;
  std::array<uint8_t, kPointerPatternBytes> pattern_{};
  int hotX_ = 0, hotY_ = 0;
  int mode_ = 2;
  std::array<bool, 3> down_{};
  std::array<int, 3> releases_{};
  bool lookChanged_ = true;
};

}  // namespace vd
