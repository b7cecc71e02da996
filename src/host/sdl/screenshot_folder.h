#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vd {

// What decides where F12 puts its shots when --screenshot-dir does not say: the environment's
// variables (null when unset) and the text of the user's user-dirs.dirs, if there is one.
struct PictureEnvironment {
  const char* picturesDir = nullptr;  // XDG_PICTURES_DIR
  const char* home = nullptr;         // HOME
  const char* dataHome = nullptr;     // XDG_DATA_HOME
  std::string userDirs;               // $XDG_CONFIG_HOME/user-dirs.dirs (or ~/.config/...)
};

// The environment as the running program sees it.
PictureEnvironment currentPictureEnvironment();

// The user's pictures folder's "veldran" folder ($XDG_PICTURES_DIR, then the user-dirs.dirs
// entry, then ~/Pictures), else the data home's veldran folder; nothing when none of them is an
// absolute folder.
std::optional<std::filesystem::path> defaultScreenshotFolder(const PictureEnvironment& env);

// The XDG_PICTURES_DIR line of a user-dirs.dirs text: "$HOME/..." or an absolute path in quotes.
std::optional<std::filesystem::path> picturesFromUserDirs(std::string_view text,
                                                          const char* home);

}  // namespace vd
