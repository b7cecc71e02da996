#pragma once
#include <memory>
#include <span>

#include "logic/shared/glance.h"
#include "platform/program_port.h"

namespace vd {

class Machine;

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
  std::span<const uint8_t> segment() const;
  // Palette levels (red, green, blue) of the program's palette table, for dumps.
  void paletteLevels(int entry, int& r, int& g, int& b) const;
  // Where the painter is, for a title bar (logic/glance.h).
  PainterGlance glance() const;

 private:
  std::unique_ptr<ProgramState> state_;
};

// The painter on a host's machine, as the hosts start it.
ProgramHooks makeProgram(Machine& machine);

}  // namespace vd
