#pragma once
#include <iosfwd>
#include <span>
#include <string_view>

namespace vd {

// veldran tiles PATTERN.PTN OUT.png [--palette FILE.C16] [--scale N] [--quiet]
// Throws UsageError for a wrong command line; returns the exit status otherwise.
int runTiles(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace vd
