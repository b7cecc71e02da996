#pragma once
#include "platform/error.h"

namespace vd {

// A run of the program fails when a machine error escapes it (an error outside a file operation)
// or memory runs out. Each tells the user on stderr and gives kExitProgramError.
int stoppedOnError(const MachineError& error);
int outOfMemory();

}  // namespace vd
