#pragma once
#include <iosfwd>
#include <span>
#include <string_view>

namespace vd {

// veldran import IN.png OUT.p16 [--at X,Y] [--reduce] [--background COLOUR] [--quiet]
// Throws UsageError for a wrong command line; returns the exit status otherwise.
int runImport(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace vd
