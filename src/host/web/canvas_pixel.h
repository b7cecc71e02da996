#pragma once
#include <cstdint>

namespace vd {

// A composed pixel 0x00RRGGBB in the canvas's byte order R, G, B, A: the little-endian word
// 0xAABBGGRR, opaque.
constexpr uint32_t canvasPixel(uint32_t rgb) {
  return 0xFF000000u | (rgb & 0x00FF00u) | ((rgb >> 16) & 0xFFu) | ((rgb & 0xFFu) << 16);
}

}  // namespace vd
