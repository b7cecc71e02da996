/*
 * Checks the built-in glyphs by their shape rather than by exact bitmaps. A character code goes to
 * `halfWidth` or `fullWidth`, which answer with a pointer to `kGlyphHeight` rows of bits, and two
 * helpers reduce those rows to "is anything drawn" and "which columns are drawn". The tests then
 * compare these with the codes that must show something and those that must stay blank.
 */
#include "platform/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace vd::font {
namespace {

// A template because half-width rows are 8 bits and full-width rows 16; the pointer must lead to
// `kGlyphHeight` rows.
template <typename Row>
bool isBlank(const Row* glyph) {
  return std::all_of(glyph, glyph + kGlyphHeight, [](Row r) { return r == 0; });
}

// ORs the rows together, so a bit is set if its column is drawn in at least one row: 0x18 and 0x24
// give 0x3C.
template <typename Row>
Row columnsUsed(const Row* glyph) {
  Row used = 0;
  for (int r = 0; r < kGlyphHeight; ++r) used |= glyph[r];
  return used;
}

TEST(Font, HalfWidthGlyphs) {
  const struct {
    uint8_t code;
    bool blank;
  } cases[] = {
      {'A', false}, {'~', false}, {0xB1, false} /* ｱ */, {0xDF, false} /* ﾟ */, {' ', true},
      {0x0D, true}, {0x7F, true}, {0x80, true},          {0xA0, true},          {0xFD, true},
  };
  for (const auto& c : cases) {
    // Codes without a glyph still get a pointer, to blank rows. The assertion stops the test
    // before `isBlank` would read through null.
    ASSERT_NE(halfWidth(c.code), nullptr);
    EXPECT_EQ(isBlank(halfWidth(c.code)), c.blank) << int(c.code);
  }
}

TEST(Font, Code5CShowsTheYenSignNotTheBackslash) {
  // unifont's backslash, U+005C
  const std::array<uint8_t, kGlyphHeight> backslash = {0x00, 0x00, 0x00, 0x00, 0x40, 0x40,
                                                       0x20, 0x10, 0x10, 0x08, 0x08, 0x04,
                                                       0x02, 0x02, 0x00, 0x00};
  const uint8_t* yen = halfWidth(0x5C);
  // Needed beside the next check, since a blank glyph would differ from the backslash too.
  EXPECT_FALSE(isBlank(yen));
  EXPECT_FALSE(std::equal(backslash.begin(), backslash.end(), yen));
}

TEST(Font, FullWidthGlyphs) {
  const struct {
    uint16_t code;
    bool blank;
  } cases[] = {
      {0x8ABF, false} /* 漢 */,
      {0x90C2, false} /* 青 */,
      {0x8260, false} /* Ａ */,
      {0x82A0, false} /* あ */,
      {0x8140, true} /* full-width space */,
      {0x8540, true} /* unassigned */,
      {0xF040, true} /* user-defined */,
      {0x817F, true} /* not a trail byte */,
      {0x0041, true} /* one-byte code */,
  };
  for (const auto& c : cases) {
    ASSERT_NE(fullWidth(c.code), nullptr);
    EXPECT_EQ(isBlank(fullWidth(c.code)), c.blank) << std::hex << c.code;
  }
}

TEST(Font, KanjiUseBothHalvesOfTheCell) {
  const uint16_t used = columnsUsed(fullWidth(0x8ABF));  // 漢
  EXPECT_NE(used & 0xFF00, 0);
  EXPECT_NE(used & 0x00FF, 0);
}

TEST(Font, NarrowGlyphOfADoubleByteCharacterIsCentred) {
  const uint16_t used = columnsUsed(fullWidth(0x839F));  // Α, 8 wide in unifont
  EXPECT_NE(used, 0);
  // An 8-pixel glyph centred in 16 columns leaves four free on each side, the bits of 0xF00F.
  EXPECT_EQ(used & 0xF00F, 0);
}

TEST(Font, BoxDrawingSpansTheWholeCell) {
  const uint16_t used = columnsUsed(fullWidth(0x849F));  // ─
  // The line must touch both edges of the cell, or a row of these characters would show gaps.
  EXPECT_EQ(used, 0xFFFF);
}

}  // namespace
}  // namespace vd::font
