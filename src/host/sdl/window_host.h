#pragma once
#include "host/options.h"
#include "platform/program_port.h"

namespace vd {

// Runs the program `makeProgram` makes in an SDL2 window until it ends. Exit status
// (platform/exit_status.h): kExitOk when it ended through its quit sequence or the window was
// closed; kExitSetupFailed when the window or a drive folder could not be set up;
// kExitBadCommandLine for a wrong --key binding; kExitProgramError when the program stopped on an
// error.
int runWindow(const Options& options, const ProgramMaker& makeProgram);

}  // namespace vd
