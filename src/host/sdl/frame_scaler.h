#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "host/composer.h"

namespace vd {

// The smallest area of the screen that holds every pixel where the frames differ; none when
// they are the same.
std::optional<PixelArea> changedArea(const Composer::Frame& before, const Composer::Frame& after);

// Nearest-neighbour scaling of the 640 x 400 frame to a view of any size: an output pixel shows
// the screen pixel under its centre. Whole factors repeat each pixel; the 4:3 view and views
// smaller than the screen pick rows and columns by the same rule.
class FrameScaler {
 public:
  void setSize(int width, int height);
  int width() const { return static_cast<int>(sourceColumn_.size()); }
  int height() const { return static_cast<int>(sourceRow_.size()); }

  // Writes the output pixels that show the screen `area` to `out` (the view's top-left pixel,
  // rows `pitch` pixels apart) and returns the output area they cover, which may be empty.
  PixelArea scale(const Composer::Frame& frame, const PixelArea& area, uint32_t* out,
                  int pitch) const;

 private:
  std::vector<int> sourceColumn_, sourceRow_;  // the screen column or row of each output one
  std::vector<int> firstColumn_, firstRow_;    // the first output one of each screen one, and past
};

}  // namespace vd
