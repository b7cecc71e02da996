#include "host/frame_schedule.h"

#include "platform/graphics.h"
#include "platform/machine/machine.h"
#include "platform/mouse.h"
#include "platform/text_layer.h"

namespace vd {

FrameSchedule::Update FrameSchedule::update(Machine& m, Composer& composer, Composer::Frame& frame,
                                            int64_t now) {
  const bool screen = m.gfx.takeScreenChange();
  const bool text = m.text.takeChange();
  const bool pointer = m.mouse.takeLookChange();
  const bool cursorBlinked =
      composer.cursorBlinks() && Composer::cursorPhaseAt(now) != shownCursorPhase_;
  const bool textBlinked = composer.blinks() && blinkPhaseAt(now) != shownBlinkPhase_;
  changed_ = changed_ || screen || text || cursorBlinked || textBlinked;
  pointerMoved_ = pointerMoved_ || pointer;
  Update u;
  if ((!changed_ && !pointerMoved_ && !repaint_) || now < nextFrame_) return u;
  nextFrame_ = frameAfter(now);
  if (changed_ || repaint_) {
    shownBlinkPhase_ = blinkPhaseAt(now);
    shownCursorPhase_ = Composer::cursorPhaseAt(now);
    composer.compose(m, frame, shownBlinkPhase_, shownCursorPhase_);
    u.kind = Update::kWhole;
    u.repaint = repaint_;
  } else {
    // Most frames while the mouse moves: only the pointer is drawn again.
    u.kind = Update::kPointer;
    u.area = composer.movePointer(m, frame);
  }
  changed_ = false;
  pointerMoved_ = false;
  repaint_ = false;
  return u;
}

int64_t FrameSchedule::frameAfter(int64_t now) const {
  if (!refreshAt_) return now + periodMicros_;
  // The first moment after `now` that is kLeadMicros before a refresh: a frame made at once after
  // a quiet spell may be followed by one more for the same refresh, then one a refresh.
  const int64_t sinceLatch = now - (*refreshAt_ - kLeadMicros);
  const int64_t intoPeriod = ((sinceLatch % periodMicros_) + periodMicros_) % periodMicros_;
  return now - intoPeriod + periodMicros_;
}

int64_t FrameSchedule::nextDeadline(const Composer& composer, int64_t now) const {
  if (changed_ || pointerMoved_ || repaint_) return nextFrame_;
  int64_t period = 0;
  // The cursor's period is half that of blinking text, so its deadlines cover both.
  if (composer.cursorBlinks()) {
    period = Composer::kCursorHalfPeriodMicros;
  } else if (composer.blinks()) {
    period = kBlinkMicros;
  }
  // The next multiple strictly after `now`: with a period of 250000, 600000 gives 750000 and
  // 750000 gives 1000000.
  return period > 0 ? (now / period + 1) * period : kNoDeadline;
}

}  // namespace vd
