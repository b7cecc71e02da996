/*
 * Finds glyphs in the built-in tables, directly for one-byte codes and through an index of shared
 * glyphs for double-byte ones.
 */
#include "platform/font.h"

#include "platform/font_data.h"

namespace vd::font {

const uint8_t* halfWidth(uint8_t code) { return font_data::kHalfWidthGlyphs[code]; }

const uint16_t* fullWidth(uint16_t sjisCode) {
  constexpr int kBlank = 0;
  const int index = font_data::doubleByteIndex(sjisCode);
  return font_data::kFullWidthGlyphs[index < 0 ? kBlank : font_data::kFullWidthGlyphIndex[index]];
}

}  // namespace vd::font
