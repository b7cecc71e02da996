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

  // `blinkPhase` false hides blinking text, `cursorPhase` false the text cursor. The defaults are
  // the visible phases, in which screenshots are taken.
  void compose(const Machine& m, Frame& out, bool blinkPhase = true, bool cursorPhase = true);
  // Whether the last frame composed holds blinking text, or the text cursor, so that their
  // phases matter.
  bool blinks() const { return blinks_; }
  bool cursorBlinks() const { return cursorBlinks_; }

  // The text cursor blinks at about 2 Hz, as on the machine: the phase at a time.
  static constexpr int64_t kCursorHalfPeriodMicros = 250'000;
  static bool cursorPhaseAt(int64_t micros) { return (micros / kCursorHalfPeriodMicros) % 2 == 0; }

  // RGB of a 12-bit palette code and of a text colour code.
  static uint32_t rgbOfCode(uint16_t grb);
  static uint32_t rgbOfTextColor(int code);

 private:
  bool blinks_ = false;
  bool cursorBlinks_ = false;
};

}  // namespace vd
