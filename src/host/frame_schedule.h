#pragma once
#include <cstdint>
#include <optional>

#include "host/composer.h"

namespace vd {

class Machine;

// What a real-time host puts on screen, and when. A frame is made only when the machine's change
// flags say that the shown page, the palette, the text layer or the pointer changed, when a phase
// of something that blinks on screen (the text cursor, blinking text) came round, or when the
// host lost its picture; never to find out whether anything changed. A change after a quiet spell
// is shown at once. During a run of changes, frames come once a refresh of the display (every
// kFrameMicros where it tells no rate): where the host knows when the display refreshes, each
// just in time for a refresh (kLeadMicros before it), so that what changed since the last frame
// is on the first refresh that can show it; elsewhere one period after the frame before. Between
// frames the host may sleep until nextDeadline().
class FrameSchedule {
 public:
  // The refresh period where the display tells none (60 Hz).
  static constexpr int64_t kFrameMicros = 1'000'000 / 60;
  // Blinking text shows for half a second and hides for half a second.
  static constexpr int64_t kBlinkMicros = 500'000;
  static constexpr int64_t kNoDeadline = INT64_MAX;
  // How long before a refresh a frame is made to be on it: the host's wake-up is late by up to a
  // millisecond, and the reported refresh times are as uncertain.
  static constexpr int64_t kLeadMicros = 2'000;

  // What a host must show of `frame` after update().
  struct Update {
    enum Kind { kNothing, kPointer, kWhole };
    Kind kind = kNothing;
    PixelArea area;        // kPointer: where the frame changed
    bool repaint = false;  // kWhole: the host lost its picture; show all of it again
  };

  // Takes every change flag of the machine (so that none stays set for a later frame) and, when
  // a frame is due at `now`, brings `frame`, the one `composer` made last, up to date: composed
  // whole, or with only the pointer drawn again when only it changed. `composer` must keep the
  // picture under its pointer.
  Update update(Machine& m, Composer& composer, Composer::Frame& frame, int64_t now);
  // The same for the last frame of a run, which cannot wait for its turn.
  Update updateNow(Machine& m, Composer& composer, Composer::Frame& frame, int64_t now) {
    nextFrame_ = now;
    return update(m, composer, frame, now);
  }
  // The display refreshes `hertz` times a second; 0 or less where it does not say (60 Hz).
  void setRefreshRate(int hertz) { periodMicros_ = hertz > 0 ? 1'000'000 / hertz : kFrameMicros; }
  int64_t periodMicros() const { return periodMicros_; }
  // The display refreshed at `micros` (on the clock of `now`); with the period, that gives every
  // refresh while the two clocks keep together.
  void setRefreshTime(int64_t micros) { refreshAt_ = micros; }
  // The host lost its picture (its window was covered or resized): the next frame is whole.
  void repaint() { repaint_ = true; }
  // The next moment a frame may be due: the next frame while a change waits, else the next phase
  // of what blinks in the last frame, else kNoDeadline.
  int64_t nextDeadline(const Composer& composer, int64_t now) const;

  static bool blinkPhaseAt(int64_t micros) { return (micros / kBlinkMicros) % 2 == 0; }

 private:
  // When the frame after one made at `now` is due.
  int64_t frameAfter(int64_t now) const;

  bool changed_ = true;        // something besides the pointer changed since the last frame
  bool pointerMoved_ = false;  // the pointer changed since the last frame
  bool repaint_ = true;
  bool shownBlinkPhase_ = true;
  bool shownCursorPhase_ = true;
  int64_t nextFrame_ = 0;
  int64_t periodMicros_ = kFrameMicros;
  std::optional<int64_t> refreshAt_;  // a time the display refreshed at, where the host knows one
};

}  // namespace vd
