#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "platform/machine.h"

namespace vd {

// Builds the picture a person sees: the shown page through the palette, the text layer over it
// and the mouse pointer on top, as 640 x 400 pixels of 0x00RRGGBB.
class Composer {
 public:
  static constexpr int kPixels = kScreenWidth * kScreenHeight;
  using Frame = std::array<uint32_t, kPixels>;

  // `blinkPhase` false hides blinking text.
  void compose(const Machine& m, Frame& out, bool blinkPhase = true);

  // RGB of a 12-bit palette code and of a text colour code.
  static uint32_t rgbOfCode(uint16_t grb);
  static uint32_t rgbOfTextColor(int code);
};

}  // namespace vd
