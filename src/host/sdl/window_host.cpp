#include "host/sdl/window_host.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <stdexcept>

#include "host/program_failure.h"
#include "host/sdl/default_drives.h"
#include "host/sdl/display.h"
#include "host/sdl/key_binding.h"
#include "host/sdl/screenshot_folder.h"
#include "host/sdl/window_port.h"
#include "platform/error.h"
#include "platform/exit_status.h"
#include "platform/machine/machine.h"

namespace vd {

namespace {
constexpr char kDriveLetters[] = {'A', 'B', 'C'};

// The drives given on the command line, and for the other letters the folders A, B and C of the
// default drive folder, made when missing.
DriveMap windowDrives(const Options& options) {
  DriveMap drives = options.drives;
  for (char letter : kDriveLetters) {
    if (drives.count(letter) != 0) continue;
    const auto root = defaultDriveRoot(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (!root) {
      throw std::runtime_error(std::string("no folder for drive ") + letter +
                               " (HOME is not set; map it with --drive)");
    }
    DriveConfig config;
    config.folder = *root / std::string(1, letter);
    std::filesystem::create_directories(config.folder);
    drives[letter] = config;
  }
  return drives;
}

// --screenshot-dir, else the user's pictures folder (see defaultScreenshotFolder).
std::optional<std::filesystem::path> screenshotFolder(const Options& options) {
  if (!options.screenshotDir.empty()) return std::filesystem::absolute(options.screenshotDir);
  return defaultScreenshotFolder(currentPictureEnvironment());
}

// No window can be opened: the setup error says so with the way to run without one.
constexpr const char* kNoDisplay =
    "no display to open a window on (to run without one: --headless --script FILE)";
// Drivers SDL falls back to when there is no display; they show nothing.
constexpr const char* kInvisibleDrivers[] = {"offscreen", "dummy"};

bool hasDisplay() {
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr ||
         std::getenv("SDL_VIDEODRIVER") != nullptr;
}

struct SdlSession {
  SdlSession() {
    // The program's own handlers end it on SIGINT and SIGTERM; SDL would turn them into a close.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!hasDisplay()) throw std::runtime_error(kNoDisplay);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      throw std::runtime_error(std::string(kNoDisplay) + ": " + SDL_GetError());
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    for (const char* invisible : kInvisibleDrivers) {
      if (driver != nullptr && std::strcmp(driver, invisible) == 0 &&
          (asked == nullptr || std::strcmp(asked, invisible) != 0)) {
        SDL_Quit();
        throw std::runtime_error(kNoDisplay);
      }
    }
  }
  ~SdlSession() { SDL_Quit(); }
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;
};
}  // namespace

int runWindow(const Options& options, const ProgramMaker& makeProgram) {
  try {
    KeyBinding binding;
    for (const auto& [host, pc98] : options.keys) {
      const std::string error = binding.rebind(host, pc98);
      if (!error.empty()) {
        std::fprintf(stderr, "veldran: --key %s=%s: %s\n", host.c_str(), pc98.c_str(),
                     error.c_str());
        return kExitBadCommandLine;
      }
    }
    SdlSession sdl;
    const DriveMap drives = windowDrives(options);
    Display display({options.scale, options.aspect, options.fullscreen});
    WindowPort port(display, binding, ScreenshotShelf(screenshotFolder(options)));
    Machine machine(port);
    for (const auto& [letter, config] : drives) machine.dos.mapDrive(letter, config);
    const ProgramHooks program = makeProgram(machine);
    port.watch(program.glance);
    SDL_StartTextInput();
    program.run();
  } catch (const HostStop&) {
    // The window was closed twice: the program ends at once.
  } catch (const MachineError& e) {
    return stoppedOnError(e);
  } catch (const std::bad_alloc&) {
    return outOfMemory();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "veldran: %s\n", e.what());
    return kExitSetupFailed;
  }
  return kExitOk;
}

}  // namespace vd
