#include "host/web/input_queue.h"

#include "host/key_feed.h"
#include "platform/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/mouse.h"

namespace vd {

namespace {
constexpr int64_t kButtonId = int64_t{1} << 32;

// The key or button an input presses or releases, or -1.
int64_t holdId(const PageInput& in) {
  if (in.kind == PageInput::kButton) return kButtonId + in.code;
  if (in.kind == PageInput::kKey && !in.repeat) return in.code;
  return -1;
}
}  // namespace

bool InputQueue::takeInto(Machine& m, int64_t now) {
  bool any = false;
  while (!waiting_.empty()) {
    const PageInput& in = waiting_.front();
    const int64_t id = holdId(in);
    if (id >= 0) {
      const auto pressed = downAt_.find(id);
      if (!in.down && pressed != downAt_.end()) {
        if (now - pressed->second < kMinHoldMicros) return any;
        downAt_.erase(pressed);
      } else if (in.down) {
        downAt_.emplace(id, now);
      }
    }
    apply(m, in);
    waiting_.pop_front();
    any = true;
  }
  return any;
}

void InputQueue::apply(Machine& m, const PageInput& in) {
  switch (in.kind) {
    case PageInput::kKey:
      if (in.down) {
        if (!in.repeat) ++keyHolders_[in.code];
        pressKey(m, in.code, in.repeat);
      } else if (keyHolders_[in.code] > 0 && --keyHolders_[in.code] == 0) {
        // Both SHIFT keys (and other pairs) drive one PC-98 key: it goes up with the last.
        releaseKey(m, in.code);
      }
      break;
    case PageInput::kButton:
      m.mouse.moveTo(in.x, in.y);
      m.mouse.setButton(in.code, in.down);
      break;
    case PageInput::kMove:
      m.mouse.moveTo(in.x, in.y);
      break;
    case PageInput::kText:
      typeText(m, in.text);
      break;
    case PageInput::kFocusLost:
      // Keys and buttons let go outside the page would otherwise stay down.
      keyHolders_.clear();
      downAt_.clear();
      m.keys.releaseAll();
      m.mouse.setButton(Mouse::kLeft, false);
      m.mouse.setButton(Mouse::kRight, false);
      break;
  }
}

}  // namespace vd
