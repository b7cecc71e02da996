#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/window_loader.h"
#include "convert/subcommands.h"
#include "host/headless/run_script.h"
#include "host/program_failure.h"
#include "host/sdl/key_binding.h"
#include "host/standard_streams.h"
#include "host/termination.h"
#include "logic/program/program.h"
#include "platform/dos/disk_image.h"
#include "platform/exit_status.h"

namespace {

// Drives on disk images are opened once before anything runs, so that a damaged image stops
// the run at once with one line naming it.
bool imageDrivesUsable(const vd::DriveMap& drives) {
  for (const auto& [letter, config] : drives) {
    if (!vd::isDiskImagePath(config.folder)) continue;
    const vd::DiskImage::Opened opened =
        vd::DiskImage::open(config.folder, config.disk, !config.readOnly);
    const std::string name = config.folder.string();
    if (!opened.image) {
      std::fprintf(stderr, "veldran: drive %c: %s: %s\n", letter, name.c_str(),
                   opened.problem.c_str());
      return false;
    }
    if (opened.lockedElsewhere) {
      std::fprintf(stderr,
                   "veldran: drive %c: %s is in use by another program; the drive is "
                   "write-protected\n",
                   letter, name.c_str());
    }
  }
  return true;
}

// A drive folder that is not there leaves the drive not ready (DISK OFFLINE at its first use);
// the run goes on, with one line saying so now rather than at the first save.
void warnOfMissingFolders(const vd::DriveMap& drives) {
  for (const auto& [letter, config] : drives) {
    if (vd::isDiskImagePath(config.folder)) continue;
    std::error_code ec;
    if (std::filesystem::is_directory(config.folder, ec)) continue;
    std::fprintf(stderr,
                 "veldran: drive %c: no folder %s; the drive is not ready until it exists\n",
                 letter, config.folder.string().c_str());
  }
}

int run(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const vd::DeferredStream out(vd::standardOutput), err(vd::standardError);
  if (const std::optional<int> status = vd::runSubcommand(args, out, err)) return *status;
  std::string error;
  const std::optional<vd::Options> options = vd::parseCommandLine(args, error);
  if (!options) {
    std::fprintf(stderr, "veldran: %s\nTry 'veldran --help'.\n", error.c_str());
    return vd::kExitBadCommandLine;
  }
  if (options->help) {
    std::ostream& help = vd::standardOutput();
    help << vd::usageText() << "\nKeys of the window:\n\n";
    vd::printKeyBindings(help);
    return vd::kExitOk;
  }
  if (options->version) {
    std::printf("%.*s\n", static_cast<int>(vd::kVersionLine.size()), vd::kVersionLine.data());
    return vd::kExitOk;
  }
  if (!imageDrivesUsable(options->drives)) return vd::kExitSetupFailed;
  warnOfMissingFolders(options->drives);
  // Every host starts the same program the same way.
  const vd::ProgramMaker painter = vd::makeProgram;
  if (!options->headless) return vd::runWindowModule(*options, painter);
  const vd::RunLimits limits{options->maxVirtualSeconds * 1'000'000, options->maxCommands,
                             options->maxDumpBytes};
  return vd::endingOnSignal(
      [&] { return vd::runScriptFile(options->script, options->drives, painter, err, limits); });
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    return vd::outOfMemory();
  }
}
