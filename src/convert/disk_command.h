#pragma once
#include <ostream>
#include <span>
#include <string_view>

namespace vd {

// veldran disk new FILE [--format 2hd|1.44m] [--fdi|--d88]: a blank formatted disk image;
// veldran disk ls IMAGE[@N]: the files and folders on one. Returns the exit status.
int runDisk(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace vd
