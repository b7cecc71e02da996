#include "host/web/web_port.h"

#include <emscripten.h>

#include <algorithm>

#include "host/web/canvas_pixel.h"
#include "host/web/page_bridge.h"

namespace vd {

namespace {
constexpr int64_t kFrameMicros = 1'000'000 / 60;
constexpr int64_t kEventMicros = 10'000;  // inputs are taken at least this often
constexpr int64_t kBlinkMicros = 500'000;
// After this many queries without input the tab sleeps between frames; a sleep ends at once
// when an input comes, so only the count of idle wake-ups changes, and with it the idle CPU.
constexpr int kQuietQueriesBeforeSleeping = 200;
constexpr int kQuietSleepMillis = 100;
// Pauses sleep in steps and spin for their last stretch, for the brush delay's precision.
constexpr int64_t kSpinMicros = 2'000;
constexpr int64_t kMillisecond = 1'000;
}  // namespace

WebPort::WebPort()
    : frame_(std::make_unique<Composer::Frame>()),
      shown_(std::make_unique<Composer::Frame>()),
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
  if (takeInputs(m)) {
    quietQueries_ = 0;
  } else if (quietQueries_ < kQuietQueriesBeforeSleeping) {
    ++quietQueries_;
  }
  presentWhenDue(m);
  if (quietQueries_ >= kQuietQueriesBeforeSleeping && inputs_.empty()) {
    pageWait(kQuietSleepMillis);
    nextYield_ = nowMicros() + kFrameMicros;
    return;
  }
  yieldWhenDue();
}

void WebPort::breathe(Machine& m) {
  if (nowMicros() - lastTake_ < kEventMicros) return;
  takeInputs(m);
  presentWhenDue(m);
  yieldWhenDue();
}

void WebPort::pause(Machine& m, int64_t micros) {
  const int64_t end = nowMicros() + micros;
  while (nowMicros() < end) {
    breathe(m);
    // The tab sleeps through all but the last stretch, which is spun for the brush delay.
    const int64_t sleepMicros = std::min(end - nowMicros() - kSpinMicros, kEventMicros);
    if (sleepMicros < kMillisecond) continue;
    pageWait(static_cast<int>(sleepMicros / kMillisecond));
    nextYield_ = nowMicros() + kFrameMicros;
  }
}

void WebPort::yieldWhenDue() {
  if (nowMicros() < nextYield_) return;
  // The browser takes its inputs, paints the canvas and keeps the tab alive.
  pageWait(0);
  nextYield_ = nowMicros() + kFrameMicros;
}

void WebPort::presentLast(const Machine& m) {
  nextFrame_ = 0;
  presentWhenDue(m);
}

void WebPort::presentWhenDue(const Machine& m) {
  const int64_t now = nowMicros();
  if (now < nextFrame_) return;
  nextFrame_ = now + kFrameMicros;
  composer_.compose(m, *frame_, (now / kBlinkMicros) % 2 == 0, Composer::cursorPhaseAt(now));
  if (!firstFrame_ && *frame_ == *shown_) return;
  std::transform(frame_->begin(), frame_->end(), rgba_->begin(), canvasPixel);
  pagePresent(reinterpret_cast<const uint8_t*>(rgba_->data()));
  std::swap(frame_, shown_);
  firstFrame_ = false;
}

}  // namespace vd
