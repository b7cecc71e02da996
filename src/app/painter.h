#pragma once
#include "host/headless/run_script.h"

namespace vd {

// The painter on a host's machine, for the hosts that start the program themselves.
ProgramHooks painterOn(Machine& machine);

}  // namespace vd
