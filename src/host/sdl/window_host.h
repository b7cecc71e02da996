#pragma once
#include "host/options.h"

namespace vd {

// Runs the painter in an SDL2 window until it ends. Exit status: 0 when it ended through its
// quit sequence or the window was closed; 1 when the window or a drive folder could not be
// set up; 2 for a wrong --key binding; 3 when the program stopped on an error.
int runWindow(const Options& options);

}  // namespace vd
