#include "app/window_loader.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "host/window_module.h"
#include "platform/exit_status.h"

namespace vd {

namespace {
// Reads the Linux link to the running executable, so the search does not depend on the current
// folder unless the link cannot be read.
std::filesystem::path programFolder() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path(".") : self.parent_path();
}

}  // namespace

int runWindowModule(const Options& options, const ProgramMaker& makeProgram) {
  const std::filesystem::path folder = programFolder();
  std::string errors;
  for (const char* sub : kWindowModuleFolders) {
    const std::filesystem::path file = (folder / sub / kWindowModuleFile).lexically_normal();
    if (!std::filesystem::exists(file)) continue;
    // The module stays loaded until the program ends: SDL may leave handlers behind.
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      errors = dlerror();
      break;
    }
    const auto entry = reinterpret_cast<WindowEntry>(dlsym(module, kWindowEntryName));
    if (entry == nullptr) {
      errors = dlerror();
      break;
    }
    // The program and the module share one C++ runtime, the system's: what either throws is
    // caught where the window's run catches it, as in the other hosts.
    return entry(&options, &makeProgram);
  }
  if (errors.empty()) errors = std::string(kWindowModuleFile) + " not found beside the program";
  std::fprintf(
      stderr,
      "veldran: cannot load the window (%s); without a window use --headless --script FILE\n",
      errors.c_str());
  return kExitSetupFailed;
}

}  // namespace vd
