#pragma once
#include <string>

#include "logic/files/file_operation.h"
#include "logic/files/menu_screen.h"

namespace vd {

struct ProgramState;

// The pattern-edit screen on graphics page 1 and its key loop.
class PatternEdit : public MenuScreen {
 public:
  explicit PatternEdit(ProgramState& p) : p_(p) {}

  // The console window of this screen: rows 19 to 23, the function-key row below them.
  static constexpr int kConsoleTop = 19, kConsoleRows = 5;

  std::string TILE;  // scratch tile string
  std::string DDF;   // the files the directory listing is asked for

  // Opens the screen; never returns (leaves through back to main).
  [[noreturn]] void open();
  // Draws the layout on the drawing page.
  void draw();
  // Page 1 drawn and shown with the layout drawn anew, and the screen's console window.
  void redraw() override;
  // SIMNAME at (70, 3), STNAME at (70, 5), each padded to 8 cells.
  void showNames() override;
  // The key loop: a branch that ends the pass starts the next one, the others fall through to
  // the rest of the keys.
  [[noreturn]] void keyLoop();

 private:
  void tileEditor();
  void redrawSwatches();
  AfterOperation directoryListing();
  [[noreturn]] void leave();

  ProgramState& p_;
};

}  // namespace vd
