/*
 * Names a shot after the local second, looks for a free name in the folder and hands the frame to
 * writePng. ScreenshotShelf::save makes the folder first, turns a failure into a message, and
 * remembers that message to tell a repeated problem from a new one.
 */
#include "host/sdl/screenshot.h"

#include <chrono>
#include <cstdio>

#include "host/png_writer.h"

namespace vd {

namespace {
constexpr int kMaxShotsPerSecond = 100;
}  // namespace

std::string screenshotName(const std::tm& local, int nth) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  char name[64];
  if (nth > 1)
    std::snprintf(name, sizeof name, "veldran-%s-%d.png", stamp, nth);
  else
    std::snprintf(name, sizeof name, "veldran-%s.png", stamp);
  return name;
}

std::optional<std::filesystem::path> saveScreenshot(const Composer::Frame& frame,
                                                    const std::filesystem::path& folder) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  for (int nth = 1; nth <= kMaxShotsPerSecond; ++nth) {
    const std::filesystem::path file = folder / screenshotName(local, nth);
    std::error_code ec;
    // An error while looking counts as no such file, so the write is tried and its failure ends
    // the search.
    if (std::filesystem::exists(file, ec)) continue;
    if (!writePng(file, frame)) return std::nullopt;
    return file;
  }
  return std::nullopt;
}

ScreenshotShelf::Shot ScreenshotShelf::save(const Composer::Frame& frame) {
  Shot shot;
  if (!folder_) {
    shot.problem = "no folder for screenshots (HOME is not set; give --screenshot-dir)";
  } else {
    std::error_code ec;
    std::filesystem::create_directories(*folder_, ec);
    if (ec) {
      shot.problem = "cannot make " + folder_->string() + ": " + ec.message();
    } else if (!(shot.file = saveScreenshot(frame, *folder_))) {
      shot.problem = "cannot write into " + folder_->string();
    }
  }
  if (!shot.problem.empty()) {
    // A good shot leaves lastProblem_ alone, so the same failure after it is still a repeat;
    // problems A, B, A each count as first.
    shot.firstProblem = shot.problem != lastProblem_;
    lastProblem_ = shot.problem;
  }
  return shot;
}

}  // namespace vd
