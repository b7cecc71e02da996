#pragma once

#include "platform/machine/machine.h"

namespace vd {

// The quit question (STOP, and choice 6 of the file menu) and the quit sequence.
class Quit {
 public:
  explicit Quit(Machine& machine) : m_(machine) {}

  // Asks at the text cursor; Y ends the program, anything else (or the time limit) goes on.
  void question();
  // Leaves the screen and the function keys as the painter found them and ends the program.
  [[noreturn]] void sequence();

 private:
  Machine& m_;
};

}  // namespace vd
