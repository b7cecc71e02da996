/*
 * Wraps one painter in the hooks a host calls; every hook shares ownership, so the program lives
 * until the last of them is destroyed.
 */
#include <memory>

#include "engine/cells.h"
#include "logic/program/program.h"

namespace vd {

ProgramHooks makeProgram(Machine& machine) {
  auto program = std::make_shared<Program>(machine);
  return ProgramHooks{
      [program] { program->run(); }, [program] { return program->segment(); },
      [program](int entry, int& r, int& g, int& b) { program->paletteLevels(entry, r, g, b); },
      [program] { return program->glance(); },
      [program] { return cellListing(program->segment()); }};
}

}  // namespace vd
