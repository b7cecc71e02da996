#pragma once
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "host/composer.h"

namespace vd {

// veldran-YYYYMMDD-HHMMSS.png for a local time; the n-th shot of one second from the second on
// gets "-n" before ".png".
std::string screenshotName(const std::tm& local, int nth = 1);

// Writes the frame as a PNG into `folder` under a name no file has yet; the path, or nothing when
// it could not be written.
std::optional<std::filesystem::path> saveScreenshot(const Composer::Frame& frame,
                                                    const std::filesystem::path& folder);

// The folder F12 saves into, made (with its parents) at the first shot rather than at start.
class ScreenshotShelf {
 public:
  // No folder: there is nowhere to put shots (no HOME and no --screenshot-dir).
  explicit ScreenshotShelf(std::optional<std::filesystem::path> folder)
      : folder_(std::move(folder)) {}

  struct Shot {
    std::optional<std::filesystem::path> file;  // the shot, when it was written
    std::string problem;                        // otherwise why not, for the title
    bool firstProblem = false;  // the first failure of its kind: worth a warning line
  };
  Shot save(const Composer::Frame& frame);

 private:
  std::optional<std::filesystem::path> folder_;
  std::string lastProblem_;
};

}  // namespace vd
