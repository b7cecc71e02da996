#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/window_loader.h"
#include "convert/subcommands.h"
#include "host/headless/run_script.h"
#include "host/sdl/key_binding.h"
#include "host/termination.h"
#include "logic/program.h"
#include "platform/exit_status.h"

namespace {

int run(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (const std::optional<int> status = vd::runSubcommand(args, std::cout, std::cerr))
    return *status;
  std::string error;
  const std::optional<vd::Options> options = vd::parseCommandLine(args, error);
  if (!options) {
    std::cerr << "veldran: " << error << "\nTry 'veldran --help'.\n";
    return vd::kExitBadCommandLine;
  }
  if (options->help) {
    std::cout << vd::usageText() << "\nKeys of the window:\n\n";
    vd::printKeyBindings(std::cout);
    return vd::kExitOk;
  }
  if (options->version) {
    std::cout << vd::kVersionLine << "\n";
    return vd::kExitOk;
  }
  // Every host starts the same program the same way.
  const vd::ProgramMaker painter = vd::makeProgram;
  if (!options->headless) return vd::runWindowModule(*options, painter);
  const vd::RunLimits limits{options->maxVirtualSeconds * 1'000'000};
  return vd::endingOnSignal([&] {
    return vd::runScriptFile(options->script, options->drives, painter, std::cerr, limits);
  });
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::cerr << "veldran: out of memory\n";
    return vd::kExitProgramError;
  }
}
