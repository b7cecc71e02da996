#pragma once
#include "host/options.h"
#include "platform/program_port.h"

namespace vd {

// Loads the window module and runs the program in a window; kExitSetupFailed with a message when
// the module cannot be loaded.
int runWindowModule(const Options& options, const ProgramMaker& makeProgram);

}  // namespace vd
