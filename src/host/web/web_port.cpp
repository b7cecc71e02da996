#include "host/web/web_port.h"

#include <emscripten.h>

#include <algorithm>

#include "host/web/canvas_pixel.h"
#include "host/web/page_bridge.h"
#include "platform/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/mouse.h"

namespace vd {

namespace {
constexpr int64_t kEventMicros = 10'000;  // inputs are taken at least this often
// Pauses sleep in steps and spin for their last stretch, for the brush delay's precision.
constexpr int64_t kSpinMicros = 2'000;
constexpr int64_t kMillisecond = 1'000;
}  // namespace

WebPort::WebPort()
    : pacing_([this] { return nowMicros(); }),
      frame_(std::make_unique<Composer::Frame>()),
      rgba_(std::make_unique<std::array<uint32_t, Composer::kPixels>>()),
      startMillis_(emscripten_get_now()) {}

int64_t WebPort::nowMicros() const {
  return static_cast<int64_t>((emscripten_get_now() - startMillis_) * 1000.0);
}

void WebPort::buzzer(bool on) { pageBuzzer(on ? 1 : 0); }

bool WebPort::takeInputs(Machine& m) {
  lastTake_ = nowMicros();
  return inputs_.takeInto(m, lastTake_);
}

void WebPort::inputQuery(Machine& m) {
  const bool news = takeInputs(m);
  presentWhenDue(m);
  pacing_.query(news, busy(m), frames_.nextDeadline(composer_, nowMicros()),
                [this, &m](int64_t micros) { return waitFor(m, micros); });
  yieldWhenDue();
}

// Typed input the program has yet to take, or a release held back until it is due. A held key or
// button is not: what the program does with one changes only with a page input (which wakes the
// wait at once) or with time (which its pauses and wake-up deadlines give).
bool WebPort::busy(const Machine& m) const { return !inputs_.empty() || m.keys.hasTyped(); }

bool WebPort::waitFor(Machine& m, int64_t micros) {
  // The page ends the wait early when an input comes.
  pageWait(static_cast<int>((micros + kMillisecond - 1) / kMillisecond));
  nextYield_ = nowMicros() + FrameSchedule::kFrameMicros;
  const bool any = takeInputs(m);
  presentWhenDue(m);
  return any;
}

void WebPort::breathe(Machine& m) {
  if (nowMicros() - lastTake_ < kEventMicros) return;
  if (takeInputs(m)) pacing_.heard();
  presentWhenDue(m);
  yieldWhenDue();
}

void WebPort::pause(Machine& m, int64_t micros) {
  const int64_t end = nowMicros() + micros;
  for (;;) {
    // What the program made before the pause (a brush stamp) is on the canvas while it lasts,
    // and a frame that waits for its turn goes when it is due.
    presentWhenDue(m);
    const int64_t now = nowMicros();
    if (now >= end) return;
    breathe(m);
    // The tab sleeps through all but the last stretch, which is spun for the brush delay, and
    // wakes for the next frame that waits.
    const int64_t toFrame = frames_.nextDeadline(composer_, now) - now;
    const int64_t sleepMicros =
        std::min({end - now - kSpinMicros, kEventMicros, std::max(toFrame, kMillisecond)});
    if (sleepMicros < kMillisecond) continue;
    pageWait(static_cast<int>(sleepMicros / kMillisecond));
    nextYield_ = nowMicros() + FrameSchedule::kFrameMicros;
  }
}

void WebPort::yieldWhenDue() {
  if (nowMicros() < nextYield_) return;
  // The browser takes its inputs, paints the canvas and keeps the tab alive.
  pageWait(0);
  nextYield_ = nowMicros() + FrameSchedule::kFrameMicros;
}

void WebPort::presentLast(Machine& m) {
  show(frames_.updateNow(m, composer_, *frame_, nowMicros()));
}

void WebPort::presentWhenDue(Machine& m) {
  show(frames_.update(m, composer_, *frame_, nowMicros()));
}

void WebPort::show(const FrameSchedule::Update& u) {
  if (u.kind == FrameSchedule::Update::kNothing) return;
  ++framesMade_;
  // Only the rows that changed go to the canvas.
  const bool whole = u.kind == FrameSchedule::Update::kWhole;
  const int top = whole ? 0 : u.area.top;
  const int bottom = whole ? kScreenHeight : u.area.bottom;
  if (top >= bottom) return;
  const size_t first = static_cast<size_t>(top) * kScreenWidth;
  const size_t end = static_cast<size_t>(bottom) * kScreenWidth;
  std::transform(frame_->begin() + first, frame_->begin() + end, rgba_->begin() + first,
                 canvasPixel);
  pagePresent(reinterpret_cast<const uint8_t*>(rgba_->data()), top, bottom);
}

}  // namespace vd
