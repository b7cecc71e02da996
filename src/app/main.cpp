#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/window_loader.h"
#include "engine/work_segment.h"
#include "host/headless/run_script.h"
#include "host/sdl/key_binding.h"
#include "shell/program.h"

namespace {

// The painter on the headless runner's machine.
vd::ProgramHooks painterOn(vd::Machine& machine) {
  auto program = std::make_shared<vd::Program>(machine);
  return vd::ProgramHooks{
      [program] { program->run(); },
      [program] { return std::span<const uint8_t>(program->segment(), vd::kSegmentBytes); },
      [program](int entry, int& r, int& g, int& b) { program->paletteLevels(entry, r, g, b); }};
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  std::string error;
  const std::optional<vd::Options> options = vd::parseCommandLine(args, error);
  if (!options) {
    std::cerr << "veldran: " << error << "\nTry 'veldran --help'.\n";
    return vd::kExitBadScript;
  }
  if (options->help) {
    std::cout << vd::usageText() << "\nKeys of the window:\n\n";
    vd::printKeyBindings(std::cout);
    return 0;
  }
  if (options->version) {
    std::cout << vd::kVersionLine << "\n";
    return 0;
  }
  if (options->headless) {
    return vd::runScriptFile(options->script, options->drives, painterOn, std::cerr);
  }
  return vd::runWindowModule(*options);
}
