#include "host/window_module.h"

#include "host/sdl/window_host.h"
#include "host/termination.h"

// The entry the program finds by name after loading the window module.
extern "C" __attribute__((visibility("default"))) int veldran_run_window(
    const vd::Options* options, const vd::ProgramMaker* makeProgram) {
  return vd::endingOnSignal([=] { return vd::runWindow(*options, *makeProgram); });
}

static_assert(std::is_same_v<decltype(&veldran_run_window), vd::WindowEntry>);
