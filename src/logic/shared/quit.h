#pragma once

#include "logic/shared/session.h"

namespace vd {

class Machine;

// The quit question (STOP, and choice 6 of the file menu) and the quit sequence.
class Quit {
 public:
  Quit(Machine& machine, Session& session) : m_(machine), session_(session) {}

  // Asks at the text cursor; Y ends the program, anything else (or the time limit) goes on.
  void question();
  // Leaves the screen and the function keys as the painter found them and ends the program.
  [[noreturn]] void sequence();

 private:
  Machine& m_;
  Session& session_;
};

}  // namespace vd
