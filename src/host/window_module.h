#pragma once
#include "host/options.h"
#include "platform/program_port.h"

namespace vd {

// The window host lives in a module of its own, loaded only when a window is to open, so that
// the headless runner, --help, --version and the tests never load SDL and its libraries.
inline constexpr const char* kWindowModuleFile = "veldran-window.so";
// Where the module is looked for, relative to the folder of the running program: beside it (the
// build tree) and in the installed layout.
inline constexpr const char* kWindowModuleFolders[] = {".", "../lib/veldran"};
inline constexpr const char* kWindowEntryName = "veldran_run_window";
// The module's entry: runWindow (host/sdl/window_host.h). The program comes from the caller, so
// that the module holds no logic of its own.
using WindowEntry = int (*)(const Options* options, const ProgramMaker* makeProgram);

}  // namespace vd
