#pragma once
#include <string>
#include <string_view>

#include "platform/program_port.h"

namespace vd {

// The window title: "veldran - size 3, bank 1, tile 17".
std::string windowTitle(const PainterGlance& glance);
// The title for a while after a screenshot: "veldran - screenshot saved: NAME".
std::string screenshotTitle(std::string_view name);

}  // namespace vd
