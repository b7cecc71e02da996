#pragma once
#include "host/options.h"

namespace vd {

// Loads the window module and runs the painter in a window; 1 with a message when the module
// cannot be loaded.
int runWindowModule(const Options& options);

}  // namespace vd
