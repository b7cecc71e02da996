#pragma once

#include "logic/files/menu_screen.h"

namespace vd {

class Machine;
class Engine;
class Session;

// The layout of the pattern-edit screen on graphics page 1: palette labels, the four swatches,
// the console boxes and the names of the picture and the pattern.
class EditScreen : public MenuScreen {
 public:
  EditScreen(Machine& machine, Engine& engine, const Session& session)
      : m_(machine), engine_(engine), session_(session) {}

  // The console window of this screen: rows 19 to 23, the function-key row below them.
  static constexpr int kConsoleTop = 19, kConsoleRows = 5;
  static constexpr int kSwatchPitch = 64;  // lines between the four swatches

  // Draws the layout on the drawing page.
  void draw();
  // Page 1 drawn and shown with the layout drawn anew, and the screen's console window.
  void redraw() override;
  // The picture name at (70, 3), the pattern name at (70, 5), each padded to 8 cells.
  void showNames() override;

 private:
  Machine& m_;
  Engine& engine_;
  const Session& session_;
};

}  // namespace vd
