#pragma once
#include "platform/program_port.h"

namespace vd {

// Where the page's script keeps the drives: folders of Emscripten's file system that it has
// mounted on the browser's IndexedDB and filled from it before the program starts.
constexpr const char* kBrowserDriveRoot = "/veldran";

// Runs the program in the page until it ends, then tells the page how it ended. The drives A:,
// B: and C: are the folders A, B and C under kBrowserDriveRoot.
void runInBrowser(const ProgramMaker& makeProgram);

}  // namespace vd
