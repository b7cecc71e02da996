#pragma once
#include <filesystem>
#include <optional>

namespace vd {

// The folder holding the window's default drive folders A, B and C: $XDG_DATA_HOME/veldran, or
// $HOME/.local/share/veldran when XDG_DATA_HOME is unset, empty or relative (as the XDG base
// directory rules say); nothing when neither gives an absolute folder.
std::optional<std::filesystem::path> defaultDriveRoot(const char* xdgDataHome, const char* home);

}  // namespace vd
