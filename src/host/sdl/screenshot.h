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

}  // namespace vd
