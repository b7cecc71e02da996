#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vd {

// What a painter wants at a glance, as the work segment holds it: the paint size (0 before one
// is chosen), the tile bank and the tile the brush paints with (-1 before one is chosen).
struct PainterGlance {
  int size = 0;
  int bank = 0;
  int tile = -1;
  bool operator==(const PainterGlance&) const = default;
};

PainterGlance painterGlance(std::span<const uint8_t> segment);

// The window title: "veldran - size 3, bank 1, tile 17".
std::string windowTitle(const PainterGlance& glance);
// The title for a while after a screenshot: "veldran - screenshot saved: NAME".
std::string screenshotTitle(std::string_view name);

}  // namespace vd
