#include "host/sdl/window_port.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "host/key_feed.h"
#include "host/sdl/screenshot.h"
#include "host/termination.h"
#include "platform/exit_status.h"
#include "platform/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/mouse.h"

namespace vd {

namespace {
constexpr int64_t kEventMicros = 10'000;  // long computations take events at least this often
constexpr int64_t kMicrosPerMilli = 1'000;
constexpr int64_t kShotTitleMicros = 2'000'000;

}  // namespace

WindowPort::WindowPort(Display& display, const KeyBinding& binding, ScreenshotShelf shots)
    : display_(display),
      binding_(binding),
      frame_(std::make_unique<Composer::Frame>()),
      pacing_([this] { return nowMicros(); }),
      shots_(std::move(shots)) {
  frames_.setRefreshRate(display_.refreshRate());
}

int64_t WindowPort::nowMicros() const noexcept {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               start_)
      .count();
}

HostPacing::Wait WindowPort::waiting(Machine& m) {
  return [this, &m](int64_t micros) { return waitFor(m, micros); };
}

void WindowPort::inputQuery(Machine& m) {
  endIfTerminated();
  const bool news = takeEvents(m);
  presentWhenDue(m);
  pacing_.query(news, busy(m), nextDeadline(), waiting(m));
}

// Typed input the program has yet to take, or a release held back until it is due. A held key or
// button is not: what the program does with one changes only with a host event (which ends a
// wait) or with time (which its pauses and wake-up deadlines give), so a wait costs nothing.
bool WindowPort::busy(const Machine& m) const { return !waiting_.empty() || m.keys.hasTyped(); }

// The next frame or blink phase that is due, or the end of the screenshot's title.
int64_t WindowPort::nextDeadline() const {
  const int64_t now = nowMicros();
  const int64_t frame = frames_.nextDeadline(composer_, now);
  return shotTitleUntil_ > now ? std::min(frame, shotTitleUntil_) : frame;
}

bool WindowPort::waitFor(Machine& m, int64_t micros) {
  // A change that waits for the next refresh is shown then, in a pause as well.
  micros = std::min(micros, std::max<int64_t>(nextDeadline() - nowMicros(), 0));
  SDL_Event e;
  const auto millis = static_cast<int>((micros + kMicrosPerMilli - 1) / kMicrosPerMilli);
  const bool any = SDL_WaitEventTimeout(&e, millis) != 0;
  if (any) {
    take(m, e);
    takeEvents(m);
  }
  presentWhenDue(m);
  return any;
}

void WindowPort::breathe(Machine& m) {
  if (nowMicros() - lastTake_ < kEventMicros) return;
  if (takeEvents(m)) pacing_.heard();
  presentWhenDue(m);
}

void WindowPort::pause(Machine& m, int64_t micros) {
  // What the program made before the pause (a brush stamp) is on screen while it lasts.
  presentWhenDue(m);
  pacing_.pause(micros, waiting(m));
}

void WindowPort::wakeBy(int64_t micros) noexcept { pacing_.wakeBy(micros); }

namespace {
// A press held at least this long before its release is seen by a main-loop pass even while
// the host waits a millisecond on every quiet query.
constexpr int64_t kMinHoldMicros = 40000;
constexpr int64_t kMouseId = int64_t{1} << 32;

// The button or key an event presses or releases, or -1.
int64_t holdId(const SDL_Event& e) {
  if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP)
    return kMouseId + e.button.button;
  if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && e.key.repeat == 0)
    return e.key.keysym.scancode;
  return -1;
}
bool isRelease(const SDL_Event& e) {
  return e.type == SDL_MOUSEBUTTONUP || (e.type == SDL_KEYUP && e.key.repeat == 0);
}
}  // namespace

bool WindowPort::releasedTooSoon(const SDL_Event& e) const {
  if (!isRelease(e)) return false;
  const auto pressed = downAt_.find(holdId(e));
  return pressed != downAt_.end() && nowMicros() - pressed->second < kMinHoldMicros;
}

void WindowPort::noteHold(const SDL_Event& e) {
  const int64_t id = holdId(e);
  if (id < 0) return;
  if (isRelease(e))
    downAt_.erase(id);
  else
    downAt_.emplace(id, nowMicros());
}

bool WindowPort::takeEvents(Machine& m) {
  lastTake_ = nowMicros();
  bool any = false;
  while (!waiting_.empty()) {
    if (releasedTooSoon(waiting_.front())) return any;
    noteHold(waiting_.front());
    handle(m, waiting_.front());
    waiting_.pop_front();
    any = true;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    any = true;
    take(m, e);
  }
  flushMotion(m);
  return any;
}

void WindowPort::take(Machine& m, const SDL_Event& e) {
  if (!waiting_.empty() || releasedTooSoon(e)) {
    waiting_.push_back(e);
    return;
  }
  // A burst of motion comes to its last position: only that one reaches the machine.
  if (e.type == SDL_MOUSEMOTION) {
    motion_ = SDL_Point{e.motion.x, e.motion.y};
    return;
  }
  flushMotion(m);
  noteHold(e);
  handle(m, e);
}

void WindowPort::flushMotion(Machine& m) {
  if (!motion_) return;
  movePointer(m, motion_->x, motion_->y);
  motion_.reset();
}

void WindowPort::handle(Machine& m, const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:  // the window's close button, or an interrupt signal
      closeRequested(m);
      break;
    case SDL_WINDOWEVENT:
      handleWindowEvent(m, e.window);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      handleKey(m, e.key, e.type == SDL_KEYDOWN);
      break;
    case SDL_TEXTINPUT:
      typeText(m, e.text.text);
      break;
    case SDL_MOUSEMOTION:
      movePointer(m, e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      handleMouseButton(m, e.button, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    default:
      break;
  }
}

void WindowPort::handleWindowEvent(Machine& m, const SDL_WindowEvent& w) {
  switch (w.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
      frames_.repaint();
      break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      frames_.setRefreshRate(display_.refreshRate());
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Keys and buttons let go elsewhere would otherwise stay down.
      releaseEverything(m);
      break;
    default:
      break;
  }
}

void WindowPort::handleKey(Machine& m, const SDL_KeyboardEvent& k, bool down) {
  const SDL_Scancode host = k.keysym.scancode;
  if (down && k.repeat == 0) {
    if (host == kFullscreenKey) {
      display_.toggleFullscreen();
      frames_.repaint();
      return;
    }
    if (host == kScreenshotKey) {
      saveShot(m);
      return;
    }
  }
  const int code = binding_.pc98Key(host);
  if (code == KeyBinding::kUnbound) return;
  hostDown_[host] = down;
  if (down) {
    pressKey(m, code, k.repeat != 0);
    return;
  }
  // Both SHIFT keys (and other pairs) drive one PC-98 key: it goes up with the last of them.
  for (int other = 0; other < SDL_NUM_SCANCODES; ++other) {
    if (hostDown_[other] && binding_.pc98Key(static_cast<SDL_Scancode>(other)) == code) return;
  }
  releaseKey(m, code);
}

void WindowPort::handleMouseButton(Machine& m, const SDL_MouseButtonEvent& b, bool down) {
  movePointer(m, b.x, b.y);
  if (b.button == SDL_BUTTON_LEFT) m.mouse.setButton(Mouse::kLeft, down);
  if (b.button == SDL_BUTTON_RIGHT) m.mouse.setButton(Mouse::kRight, down);
}

void WindowPort::movePointer(Machine& m, int wx, int wy) {
  const ScreenPoint p = display_.screenPointAtWindow(wx, wy);
  m.mouse.moveTo(p.x, p.y);
}

void WindowPort::closeRequested(Machine& m) {
  // A second close while the quit question is up, or before it came, ends at once.
  if (m.inStopHandler() || m.stopPending()) throw HostStop{};
  m.raiseStop();
}

void WindowPort::releaseEverything(Machine& m) {
  hostDown_.fill(false);
  m.keys.releaseAll();
  m.mouse.setButton(Mouse::kLeft, false);
  m.mouse.setButton(Mouse::kRight, false);
}

void WindowPort::updateTitle() {
  if (!glance_ || nowMicros() < shotTitleUntil_) return;
  const PainterGlance glance = glance_();
  if (titled_ == glance) return;
  titled_ = glance;
  display_.setTitle(windowTitle(glance));
}

void WindowPort::presentWhenDue(Machine& m) {
  updateTitle();
  if (const std::optional<int64_t> refresh = display_.refreshTime()) {
    const auto start =
        std::chrono::duration_cast<std::chrono::microseconds>(start_.time_since_epoch());
    frames_.setRefreshTime(*refresh - start.count());
  }
  const FrameSchedule::Update u = frames_.update(m, composer_, *frame_, nowMicros());
  if (u.kind == FrameSchedule::Update::kWhole) display_.present(*frame_, u.repaint);
  if (u.kind == FrameSchedule::Update::kPointer) display_.presentArea(*frame_, u.area);
}

void WindowPort::saveShot(Machine& m) {
  // In the visible phase of all that blinks, apart from the frame the window shows.
  auto shot = std::make_unique<Composer::Frame>();
  Composer().compose(m, *shot);
  const ScreenshotShelf::Shot saved = shots_.save(*shot);
  if (saved.file) {
    const std::string path = saved.file->lexically_normal().string();
    std::fprintf(stderr, "veldran: screenshot %s\n", path.c_str());
    display_.setTitle(screenshotTitle(path));
  } else {
    if (saved.firstProblem) std::fprintf(stderr, "veldran: %s\n", saved.problem.c_str());
    display_.setTitle(screenshotProblemTitle(saved.problem));
  }
  titled_.reset();
  shotTitleUntil_ = nowMicros() + kShotTitleMicros;
}

}  // namespace vd
