#pragma once
#include <string>
#include <string_view>

#include "platform/program_port.h"

namespace vd {

// The window title: "veldran - " and the glance's line ("veldran - size 3, bank 1, tile 17").
std::string windowTitle(const PainterGlance& glance);
// The title for a while after a screenshot: "veldran - screenshot saved: PATH", or when there is
// none "veldran - no screenshot: PROBLEM". Bytes outside printable ASCII show as "?".
std::string screenshotTitle(std::string_view path);
std::string screenshotProblemTitle(std::string_view problem);

}  // namespace vd
