#pragma once
#include <iosfwd>
#include <span>
#include <string_view>

namespace vd {

// veldran export PICTURE.p16|FOLDER … [-o OUT.png | --out-dir DIR] [--palette FILE.C16]
//                [--region X1,X2,Y1,Y2] [--scale N] [--aspect] [--quiet]
// Throws UsageError for a wrong command line; returns the exit status otherwise.
int runExport(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace vd
