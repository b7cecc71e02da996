/*
 * Builds one Program on the given machine and returns hooks that share its ownership, so it lives
 * until the last of them is gone.
 */
#include "app/painter.h"

#include <memory>

#include "engine/work_segment.h"
#include "logic/program.h"

namespace vd {

ProgramHooks painterOn(Machine& machine) {
  auto program = std::make_shared<Program>(machine);
  return ProgramHooks{
      [program] { program->run(); },
      [program] { return std::span<const uint8_t>(program->segment(), kSegmentBytes); },
      [program](int entry, int& r, int& g, int& b) { program->paletteLevels(entry, r, g, b); }};
}

}  // namespace vd
