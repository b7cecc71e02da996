#pragma once
#include <string_view>

namespace vd {

struct ProgramState;

// The paint size: the brush cells, the pointer's hot spot, the notice and the panel's preview.
class PaintSize {
 public:
  explicit PaintSize(ProgramState& p) : p_(p) {}

  static constexpr int kSmallest = 1, kLargest = 5;

  float R = 0;  // 1..5 once chosen

  // The size a typed character chooses: "1" to "5" give 1 to 5, anything else 0.
  static int sizeOfKey(std::string_view typed);
  // Writes the cells for R, shows the one-second notice, clears the text, shows the pointer.
  void apply();
  // Draws the size preview in the panel at GX, LX for R and RAD.
  void drawPreview();

 private:
  ProgramState& p_;
};

}  // namespace vd
