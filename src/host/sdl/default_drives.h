#pragma once
#include <filesystem>
#include <optional>

namespace vd {

// The folder the window's own files go in, within the user's data and pictures folders.
inline constexpr const char* kAppFolder = "veldran";

// `value` as a folder where it is absolute; nothing where it is unset, empty or relative, which
// the XDG base directory rules ignore.
std::optional<std::filesystem::path> absoluteFolder(const char* value);

// The folder holding the window's default drive folders A, B and C: $XDG_DATA_HOME/veldran, or
// $HOME/.local/share/veldran when XDG_DATA_HOME is unset, empty or relative (as the XDG base
// directory rules say); nothing when neither gives an absolute folder.
std::optional<std::filesystem::path> defaultDriveRoot(const char* xdgDataHome, const char* home);

}  // namespace vd
