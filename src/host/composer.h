#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/graphics.h"

namespace vd {

class Machine;

// A rectangle of screen pixels, right and bottom edges exclusive.
struct PixelArea {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
  bool operator==(const PixelArea&) const = default;
};

// Builds the picture a person sees: the shown page through the palette, the text layer over it
// and the mouse pointer on top, as 640 x 400 pixels of 0x00RRGGBB.
class Composer {
 public:
  static constexpr int kPixels = kScreenWidth * kScreenHeight;
  using Frame = std::array<uint32_t, kPixels>;

  // With `pointerAlone` the composer keeps the picture under the pointer, so that a pointer
  // that moved can be drawn again without composing the rest.
  explicit Composer(bool pointerAlone = false);

  // `blinkPhase` false hides blinking text, `cursorPhase` false the text cursor. The defaults are
  // the visible phases, in which screenshots are taken.
  void compose(const Machine& m, Frame& out, bool blinkPhase = true, bool cursorPhase = true);
  // Draws the pointer again in `out`, the frame this composer (made with `pointerAlone`) composed
  // last, where only the pointer changed since; returns the area that changed.
  PixelArea movePointer(const Machine& m, Frame& out);
  // Whether the last frame composed holds blinking text, or the text cursor where it shows
  // (not over white), so that their phases matter.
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
  std::unique_ptr<Frame> underPointer_;  // the last frame without its pointer
  PixelArea pointer_;                    // the pointer's place in the last frame
};

}  // namespace vd
