/*
 * Mouse and screen operations built around one remembered pointer position. A poll or
 * showPointerAt sets it, and showing, hiding, brush stamps, panel saves and the colour test all
 * use it, so they act where the pointer was last recorded, not where the mouse is now. Poll first
 * when the current position matters.
 */
#include "logic/shared/screen_ops.h"

#include <utility>

#include "logic/shared/jumps.h"
#include "platform/graphics.h"
#include "platform/machine/machine.h"
#include "platform/mouse.h"
#include "platform/text_layer.h"

namespace vd {
namespace {
// One step of the busy-wait delays: SP = 100 gives about 10 ms between brush stamps.
constexpr int64_t kDelayStepMicros = 100;
// One pass of the short beep's empty loop; 101 passes make a beep of about 50 ms.
constexpr int64_t kBeepPassMicros = 500;
constexpr int kBeepPasses = 101;
// The pointer's hot spot row; only its column changes (with the paint size).
constexpr int16_t kPointerHotY = 15;  // CLY
}  // namespace

MouseState ScreenOps::pollMouse() {
  const bool left = m_.button(Mouse::kLeft) != 0;
  const bool right = m_.button(Mouse::kRight) != 0;
  const Machine::PointerPosition at = m_.pointer();
  const MouseState mouse{left, right, static_cast<int16_t>(at.x), static_cast<int16_t>(at.y)};
  pointerX_ = mouse.x;
  pointerY_ = mouse.y;
  return mouse;
}

void ScreenOps::showPointer() { m_.mouse.place(pointerX_, pointerY_, true); }

void ScreenOps::hidePointer() { m_.mouse.place(pointerX_, pointerY_, false); }

void ScreenOps::showPointerAt(int16_t x, int16_t y) {
  pointerX_ = x;
  pointerY_ = y;
  showPointer();
}

int ScreenOps::countLeftReleases() { return m_.releaseCount(Mouse::kLeft); }

void ScreenOps::setPointerShape(int16_t hotX, std::string pattern) {
  pointerPattern_ = std::move(pattern);
  // The pattern has to be stored before this call, which sends the stored pattern to the mouse
  // with the new hot spot.
  setPointerHotX(hotX);
}

void ScreenOps::setPointerHotX(int16_t hotX) {
  pointerHotX_ = hotX;
  m_.mouse.setShape(pointerHotX_, kPointerHotY, pointerPattern_);
}

void ScreenOps::setMouseRange(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  m_.mouse.setRange(left, top, right, bottom);
}

void ScreenOps::setMouseMode(int16_t mode) { m_.mouse.setMode(mode); }

void ScreenOps::stampBrush() { engine_.brushStamp(pointerX_, pointerY_); }

void ScreenOps::savePanelArea() { engine_.savePanelArea(pointerX_, pointerY_); }

void ScreenOps::resetMapping() {
  m_.gfx.viewport(0, 0, kScreenWidth - 1, kScreenHeight - 1);
  m_.gfx.window(0, 0, kScreenWidth - 1, kScreenHeight - 1);
}

// The mapping, text window, session and pointer are all put right before the throw, as control
// goes straight to the loop in Program::run.
void ScreenOps::backToMain() {
  resetMapping();
  m_.text.clearWindow();
  session_.enter(Screen::kMain);
  showPointer();
  throw BackToMain{};
}

int ScreenOps::pcc(int x, int y) { return m_.gfx.point(x + 1, y + 1); }

// With the pointer at (10, 20) the pixel tested is (11, 21); palette number 7 gives mode 2 and 8
// gives mode 0.
void ScreenOps::modeByColourUnderPointer() { setMouseMode(pcc(pointerX_, pointerY_) < 8 ? 2 : 0); }

void ScreenOps::delaySteps(float n) {
  // Even zero or a negative n waits one step; 2.7 is cut to 2 and waits three, 300 microseconds.
  const int64_t steps = n < 0 ? 1 : static_cast<int64_t>(n) + 1;
  m_.pause(steps * kDelayStepMicros);
  m_.breathe();
}

void ScreenOps::shortBeep() {
  m_.setBuzzer(true);
  m_.pause(kBeepPasses * kBeepPassMicros);
  m_.setBuzzer(false);
}

}  // namespace vd
