#pragma once
#include <cstdint>
#include <string>

#include "engine/routines.h"
#include "logic/shared/session.h"

namespace vd {

class Machine;

// The buttons and position of one mouse poll.
struct MouseState {
  bool left;   // AX
  bool right;  // BX
  int16_t x;   // CX
  int16_t y;   // DX
};

// The operations on mouse and screen that every screen uses. The pointer stays where the last
// poll (or start-up) put it; the routines that take a position are given that one.
class ScreenOps {
 public:
  ScreenOps(Machine& machine, Engine& engine, Session& session)
      : m_(machine), engine_(engine), session_(session) {}

  // Also remembers x, y for the pointer and the routines.
  MouseState pollMouse();
  int16_t pointerX() const { return pointerX_; }  // CX of the last poll
  int16_t pointerY() const { return pointerY_; }  // DX of the last poll
  void showPointer();
  void hidePointer();
  void showPointerAt(int16_t x, int16_t y);
  // Releases of the left button since the last count.
  int countLeftReleases();
  void setPointerShape(int16_t hotX, std::string pattern);
  // The same pattern with another hot spot column.
  void setPointerHotX(int16_t hotX);
  int16_t pointerHotX() const { return pointerHotX_; }
  void setMouseRange(int16_t left, int16_t top, int16_t right, int16_t bottom);
  void setMouseMode(int16_t mode);
  // The routines that work at the pointer: a brush stamp, saving the area under a panel.
  void stampBrush();
  void savePanelArea();
  void resetMapping();
  [[noreturn]] void backToMain();
  // PCC(x, y): palette number at (x + 1, y + 1) of the drawing page.
  int pcc(int x, int y);
  // Mode 2 over a pixel below 8, else 0 (the X key).
  void modeByColourUnderPointer();
  // Busy-wait of n + 1 calibrated steps (brush delay, palette step delay).
  void delaySteps(float n);
  // Buzzer on, 101 empty passes, off.
  void shortBeep();

 private:
  Machine& m_;
  Engine& engine_;
  Session& session_;
  int16_t pointerX_ = 0;        // CX
  int16_t pointerY_ = 0;        // DX
  int16_t pointerHotX_ = 3;     // CLX
  std::string pointerPattern_;  // MFM
};

}  // namespace vd
