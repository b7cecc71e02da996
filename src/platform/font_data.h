#pragma once
#include <cstdint>

#include "platform/font.h"

// Layout of the tables that veldran_fontgen writes at build time (font_data.cpp in the build
// folder): the glyphs of the text layer and the Shift-JIS mapping. The generator and the runtime
// both read the layout from here.
namespace vd::font_data {

// Double-byte codes: lead 81h-9Fh or E0h-FCh, trail 40h-7Eh or 80h-FCh.
constexpr uint8_t kLeadLowFirst = 0x81, kLeadLowLast = 0x9F;
constexpr uint8_t kLeadHighFirst = 0xE0, kLeadHighLast = 0xFC;
constexpr uint8_t kTrailFirst = 0x40, kTrailGap = 0x7F, kTrailLast = 0xFC;
constexpr int kLeadCount =
    (kLeadLowLast - kLeadLowFirst + 1) + (kLeadHighLast - kLeadHighFirst + 1);
constexpr int kTrailCount = (kTrailLast - kTrailFirst + 1) - 1;  // less the gap
constexpr int kDoubleByteCount = kLeadCount * kTrailCount;
constexpr int kOneByteCount = 256;

constexpr bool isLead(uint8_t b) {
  return (b >= kLeadLowFirst && b <= kLeadLowLast) || (b >= kLeadHighFirst && b <= kLeadHighLast);
}
constexpr bool isTrail(uint8_t b) { return b >= kTrailFirst && b <= kTrailLast && b != kTrailGap; }

// Position of a double-byte code (lead << 8 | trail) in the tables below; -1 if it is none.
constexpr int doubleByteIndex(uint16_t code) {
  const uint8_t lead = code >> 8, trail = code & 0xFF;
  if (!isLead(lead) || !isTrail(trail)) return -1;
  const int leadIndex = lead <= kLeadLowLast
                            ? lead - kLeadLowFirst
                            : lead - kLeadHighFirst + kLeadLowLast - kLeadLowFirst + 1;
  const int trailIndex = trail < kTrailGap ? trail - kTrailFirst : trail - kTrailFirst - 1;
  return leadIndex * kTrailCount + trailIndex;
}

// Shift-JIS to Unicode; 0 where a code has no character.
extern const char16_t kOneByteToUnicode[kOneByteCount];
extern const char16_t kDoubleByteToUnicode[kDoubleByteCount];

// Unicode to Shift-JIS (a one-byte code below 100h), sorted by unicode; several characters may
// share a code.
struct UnicodeToSjis {
  char16_t unicode;
  uint16_t sjis;
};
extern const UnicodeToSjis kUnicodeToSjis[];
extern const int kUnicodeToSjisCount;

// Glyphs: 8 x 16 for every one-byte code; 16 x 16 shared ones for the double-byte codes, of which
// the first is blank.
extern const uint8_t kHalfWidthGlyphs[kOneByteCount][font::kGlyphHeight];
extern const uint16_t kFullWidthGlyphs[][font::kGlyphHeight];
extern const uint16_t kFullWidthGlyphIndex[kDoubleByteCount];
extern const int kFullWidthGlyphCount;

}  // namespace vd::font_data
