#pragma once
#include "platform/machine.h"

namespace vd {

struct ProgramState;

// The painter: runs start-up, the main loop and everything behind it on a machine, until the
// quit sequence ends it (run() returns) or an error outside a file operation stops it
// (MachineError escapes). A host may end it at any input query by throwing HostStop.
class Program {
 public:
  explicit Program(Machine& machine);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  void run();
  // The work segment, for dumps and tests.
  const uint8_t* segment() const;
  // Palette levels (red, green, blue) of the program's palette table, for dumps.
  void paletteLevels(int entry, int& r, int& g, int& b) const;

 private:
  ProgramState* state_;  // owned
};

// Thrown by a host from an input query to end the program at once (script end, window gone).
struct HostStop {};

}  // namespace vd
