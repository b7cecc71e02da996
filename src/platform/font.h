#pragma once
#include <cstdint>

// Glyphs of the text layer, built into the program from the unifont sources at build time.
namespace vd::font {

constexpr int kGlyphHeight = 16;
// 8 x 16 glyph of a one-byte code: 16 bytes, bit 7 leftmost. Never null (a blank for no glyph).
const uint8_t* halfWidth(uint8_t code);
// 16 x 16 glyph of a double-byte Shift-JIS code: 16 words, bit 15 leftmost. Never null.
const uint16_t* fullWidth(uint16_t sjisCode);

}  // namespace vd::font
