/*
 * Mouse and screen operations that pass arguments and results through the shared record rec. A
 * poll fills it, and the pointer, range, mode and engine calls read it. The order of calls matters
 * because fields are reused: counting releases or choosing a mode by colour overwrites the
 * right-button value in BX, and a poll overwrites a range prepared in AX to DX.
 */
#include "logic/screen_ops.h"

#include "logic/jumps.h"
#include "logic/program_state.h"

namespace vd {
namespace {
// One step of the busy-wait delays: SP = 100 gives about 10 ms between brush stamps.
constexpr int64_t kDelayStepMicros = 100;
// One pass of the short beep's empty loop; 101 passes make a beep of about 50 ms.
constexpr int64_t kBeepPassMicros = 500;
constexpr int kBeepPasses = 101;
}  // namespace

void ScreenOps::pollMouse() {
  Machine& m = p_.m;
  rec.ax = static_cast<int16_t>(m.button(Mouse::kLeft));
  rec.bx = static_cast<int16_t>(m.button(Mouse::kRight));
  rec.cx = static_cast<int16_t>(m.pointerX());
  rec.dx = static_cast<int16_t>(m.pointerY());
}

void ScreenOps::showPointer() { p_.m.mouse.place(rec.cx, rec.dx, true); }

void ScreenOps::hidePointer() { p_.m.mouse.place(rec.cx, rec.dx, false); }

void ScreenOps::countLeftReleases() {
  rec.bx = static_cast<int16_t>(p_.m.releaseCount(Mouse::kLeft));
}

void ScreenOps::setPointerPattern() { p_.m.mouse.setShape(CLX, CLY, MFM); }

void ScreenOps::setMouseRange() { p_.m.mouse.setRange(rec.ax, rec.bx, rec.cx, rec.dx); }

void ScreenOps::setMouseMode() { p_.m.mouse.setMode(rec.bx); }

void ScreenOps::runRoutine(Routine r) { p_.engine.run(r, rec); }

void ScreenOps::resetMapping() {
  p_.m.gfx.viewport(0, 0, kScreenWidth - 1, kScreenHeight - 1);
  p_.m.gfx.window(0, 0, kScreenWidth - 1, kScreenHeight - 1);
}

// The throw comes last because nothing after it runs; the screen must already be reset when the
// main loop resumes.
void ScreenOps::backToMain() {
  resetMapping();
  p_.m.text.clearWindow();
  p_.shell.SW = 0;
  showPointer();
  throw BackToMain{};
}

int ScreenOps::pcc(int x, int y) { return p_.m.gfx.point(x + 1, y + 1); }

void ScreenOps::modeByColourUnderPointer() {
  rec.bx = pcc(rec.cx, rec.dx) < 8 ? 2 : 0;
  setMouseMode();
}

void ScreenOps::delaySteps(float n) {
  // The fraction is dropped before one is added: 2.7 gives 3 steps, 300 microseconds.
  const int64_t steps = n < 0 ? 1 : static_cast<int64_t>(n) + 1;
  p_.m.pause(steps * kDelayStepMicros);
  p_.m.breathe();
}

void ScreenOps::shortBeep() {
  p_.m.setBuzzer(true);
  p_.m.pause(kBeepPasses * kBeepPassMicros);
  p_.m.setBuzzer(false);
}

}  // namespace vd
