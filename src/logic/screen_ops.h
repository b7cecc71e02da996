#pragma once
#include <cstdint>
#include <string>

#include "engine/routines.h"

namespace vd {

struct ProgramState;

// The shell operations on mouse and screen that every screen uses. They work on the mouse state
// record AX, BX, CX, DX, ES.
class ScreenOps {
 public:
  explicit ScreenOps(ProgramState& p) : p_(p) {}

  MouseRecord rec;  // AX, BX, CX, DX, ES
  int16_t CLX = 3, CLY = 15;
  std::string MFM;  // pointer pattern

  void pollMouse();
  void showPointer();
  void hidePointer();
  void countLeftReleases();  // BX = releases of the left button since the last count
  void setPointerPattern();
  void setMouseRange();  // x AX..CX, y BX..DX
  void setMouseMode();   // mode BX
  void runRoutine(Routine r);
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
  ProgramState& p_;
};

}  // namespace vd
