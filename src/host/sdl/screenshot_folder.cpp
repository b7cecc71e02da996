/*
 * Works out the default folder for screenshots. currentPictureEnvironment gathers the environment
 * values and the text of the user-dirs file; the choice is then made from that snapshot alone,
 * with picturesFromUserDirs reading the text line by line.
 */
#include "host/sdl/screenshot_folder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host/sdl/default_drives.h"

namespace vd {

namespace {
constexpr std::string_view kPicturesKey = "XDG_PICTURES_DIR=";
constexpr std::string_view kHomePrefix = "$HOME";
constexpr const char* kUserDirsFile = "user-dirs.dirs";
constexpr const char* kConfigFolder = ".config";
constexpr const char* kPicturesFolder = "Pictures";

// A file that cannot be opened gives an empty text, which later reads as having no pictures entry.
std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
}  // namespace

PictureEnvironment currentPictureEnvironment() {
  PictureEnvironment env;
  // These pointers lead into the process environment, so changing it later can leave them stale.
  env.picturesDir = std::getenv("XDG_PICTURES_DIR");
  env.home = std::getenv("HOME");
  env.dataHome = std::getenv("XDG_DATA_HOME");
  // An absolute XDG_CONFIG_HOME settles the place: if it holds no such file, the one under HOME is
  // not tried.
  if (auto config = absoluteFolder(std::getenv("XDG_CONFIG_HOME"))) {
    env.userDirs = fileText(*config / kUserDirsFile);
  } else if (auto home = absoluteFolder(env.home)) {
    env.userDirs = fileText(*home / kConfigFolder / kUserDirsFile);
  }
  return env;
}

std::optional<std::filesystem::path> picturesFromUserDirs(std::string_view text, const char* home) {
  // The last usable entry wins; a malformed one after it is skipped and leaves it standing.
  std::optional<std::filesystem::path> found;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.starts_with(kPicturesKey)) continue;
    line.remove_prefix(kPicturesKey.size());
    if (line.size() < 2 || line.front() != '"' || line.find('"', 1) == std::string_view::npos) {
      continue;
    }
    line = line.substr(1, line.find('"', 1) - 1);
    if (line.starts_with(kHomePrefix)) {
      const auto h = absoluteFolder(home);
      const std::string_view rest = line.substr(kHomePrefix.size());
      // With home /home/u, "$HOME/Shots" becomes /home/u/Shots, while "$HOMEX/Shots" leaves
      // "X/Shots" and is skipped.
      if (!h || !(rest.empty() || rest.front() == '/')) continue;
      found = std::filesystem::path(h->string() + std::string(rest));
    } else if (auto p = absoluteFolder(std::string(line).c_str())) {
      found = *p;
    }
  }
  return found;
}

std::optional<std::filesystem::path> defaultScreenshotFolder(const PictureEnvironment& env) {
  if (auto p = absoluteFolder(env.picturesDir)) return *p / kAppFolder;
  if (auto p = picturesFromUserDirs(env.userDirs, env.home)) return *p / kAppFolder;
  if (auto h = absoluteFolder(env.home)) return *h / kPicturesFolder / kAppFolder;
  return defaultDriveRoot(env.dataHome, env.home);
}

}  // namespace vd
