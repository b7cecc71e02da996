/*
 * Checks, pixel by pixel, how a machine's graphics page, text layer, cursor and mouse pointer
 * combine into one frame of RGB values. Each fixture test changes the machine first, then
 * composes, then compares pixels with font bitmaps or known colours, so a change made after
 * composing shows only in the next composition. The helper for a single composition uses a new
 * composer each time. Tests that ask about blinking or move the pointer alone hold on to one
 * composer, because those answers depend on the frame it composed last.
 */
#include "host/composer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/font.h"
#include "platform/mouse.h"
#include "platform/sjis.h"
#include "platform/text_layer.h"
#include "support/paced_host.h"

namespace vd {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr int kCellW = 8, kCellH = 16;

// A machine whose shown page is all palette number 1 (blue), with an empty text layer, no
// cursor and no pointer, and the frame it composes to.
class ComposerTest : public ::testing::Test {
 protected:
  ComposerTest() {
    m.gfx.startPaletteMode();
    m.gfx.page(0).fill(kBackground);
    for (int r = 0; r < kTextRows; ++r) {
      for (int c = 0; c < kTextColumns; ++c) {
        m.text.setCell(c, r, kBlankCell);
        // Colour 7 is white and shown, so a test that only sets a cell's character can expect a
        // white glyph.
        m.text.setAttribute(c, r, attr::forColor(7));
      }
    }
    m.text.setFunctionKeyRow(false);
    m.text.setCursorVisible(false);
  }

  // Returns the fixture's own frame, which the next call overwrites. Copy it first if two
  // compositions must be compared.
  const Composer::Frame& compose(bool blinkPhase = true, bool cursorPhase = true) {
    Composer().compose(m, *frame, blinkPhase, cursorPhase);
    return *frame;
  }
  // Pixels are stored row by row from the top left. There is no range check, so callers must keep
  // x and y on the screen.
  uint32_t at(int x, int y) const { return (*frame)[y * kScreenWidth + x]; }
  // Looks the palette entry up on each call, so the expected colour follows any change a test
  // makes to that entry.
  uint32_t background() const { return Composer::rgbOfCode(m.gfx.paletteEntry(kBackground)); }

  // Checks the cell's 8 x 16 pixels: `bits` rows (bit 7 leftmost) in `on`, the rest in `off`.
  void expectCell(int column, int row, const uint8_t* bits, uint32_t on, uint32_t off) const {
    for (int y = 0; y < kCellH; ++y) {
      for (int x = 0; x < kCellW; ++x) {
        const bool set = bits[y] & (0x80 >> x);
        // A failed ASSERT leaves only this helper, at the first wrong pixel. The calling test goes
        // on to its next check.
        ASSERT_EQ(at(column * kCellW + x, row * kCellH + y), set ? on : off)
            << "cell (" << column << ", " << row << ") pixel (" << x << ", " << y << ")";
      }
    }
  }
  void expectUntouched(int column, int row) const {
    // With no bit set, every pixel is compared with the background, so the `on` colour passed as 0
    // plays no part.
    const uint8_t none[kCellH] = {};
    expectCell(column, row, none, 0, background());
  }

  static constexpr int kBackground = 1;
  // Must stay declared before the machine, which is constructed from it. Members are built in
  // declaration order and destroyed in reverse.
  test::PacedHost host;
  Machine m{host};
  std::unique_ptr<Composer::Frame> frame = std::make_unique<Composer::Frame>();
};

TEST(ComposerColors, PaletteCodesAndTextColors) {
  // The code's three hex digits are green, red and blue from the top, and each is doubled to fill
  // a byte: 0x123 has green 1, red 2 and blue 3, giving 0x221133.
  const struct {
    uint16_t code;
    uint32_t rgb;
  } codes[] = {{0x000, 0x000000}, {0xFFF, 0xFFFFFF}, {0xF00, 0x00FF00}, {0x0F0, 0xFF0000},
               {0x00F, 0x0000FF}, {0x777, 0x777777}, {0x123, 0x221133}};
  for (const auto& c : codes) EXPECT_EQ(Composer::rgbOfCode(c.code), c.rgb) << c.code;

  // Here bit 0 of the number is blue, bit 1 red and bit 2 green: 6 is green plus red, 0xFFFF00.
  const uint32_t text[8] = {0x000000, 0x0000FF, 0xFF0000, 0xFF00FF,
                            0x00FF00, 0x00FFFF, 0xFFFF00, 0xFFFFFF};
  for (int code = 0; code < 8; ++code) EXPECT_EQ(Composer::rgbOfTextColor(code), text[code]);
}

TEST_F(ComposerTest, ShownPageThroughThePalette) {
  // Differs from page 0's blue, so the black neighbours checked below prove that page 1 is the one
  // being read.
  m.gfx.page(1).fill(0);
  m.gfx.page(1).setPixel(13, 7, 11);
  m.gfx.page(1).setPixel(639, 399, 15);
  m.gfx.setPaletteEntry(11, 0x5A3);
  // The second argument picks the shown page: going back to 0 below brings the blue picture back.
  m.gfx.selectPages(0, 1);
  compose();
  EXPECT_EQ(at(13, 7), Composer::rgbOfCode(0x5A3));
  EXPECT_EQ(at(12, 7), kBlack);
  EXPECT_EQ(at(14, 7), kBlack);
  EXPECT_EQ(at(639, 399), Composer::rgbOfCode(m.gfx.paletteEntry(15)));

  m.gfx.selectPages(0, 0);
  compose();
  EXPECT_EQ(at(13, 7), background());
}

TEST_F(ComposerTest, GlyphInTheCellsColourOverThePicture) {
  m.text.setCell(2, 3, 'A');
  m.text.setAttribute(2, 3, attr::forColor(6));
  compose();
  // Clear glyph bits are expected in the background colour, since the picture shows through around
  // the character.
  expectCell(2, 3, font::halfWidth('A'), 0xFFFF00, background());
  expectUntouched(3, 3);
}

TEST_F(ComposerTest, ReversePaintsTheCellExceptTheGlyph) {
  m.text.setCell(5, 1, 'A');
  m.text.setAttribute(5, 1, attr::forColor(2) | attr::kReverse);
  compose();
  const uint8_t* g = font::halfWidth('A');
  uint8_t inverted[kCellH];
  // The complement is computed as an int, so it is cut back to eight bits: a row of 0x18 becomes
  // 0xE7.
  for (int r = 0; r < kCellH; ++r) inverted[r] = static_cast<uint8_t>(~g[r]);
  expectCell(5, 1, inverted, 0xFF0000, background());
}

TEST_F(ComposerTest, NotShownDrawsNothingWhateverTheOtherBits) {
  m.text.setCell(0, 0, 'A');
  // The colour is shifted in by hand because attr::forColor yields a visible cell, and this one
  // must stay hidden despite its colour, reverse and underline bits.
  m.text.setAttribute(0, 0, (7 << attr::kColorShift) | attr::kReverse | attr::kUnderline);
  compose();
  expectUntouched(0, 0);
}

TEST_F(ComposerTest, BlankCellsDrawNothingUnlessReversedOrUnderlined) {
  // Character code 0 must look as empty as the blank cell the fixture stores, even with a visible
  // white attribute.
  m.text.setCell(0, 0, 0);
  m.text.setAttribute(1, 0, attr::forColor(7) | attr::kReverse);
  m.text.setAttribute(2, 0, attr::forColor(7) | attr::kUnderline);
  compose();
  expectUntouched(0, 0);
  const uint8_t full[kCellH] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  expectCell(1, 0, full, kWhite, background());
  uint8_t lastLine[kCellH] = {};
  // The underline takes the bottom pixel row of the cell, row 15 of 0 to 15.
  lastLine[kCellH - 1] = 0xFF;
  expectCell(2, 0, lastLine, kWhite, background());
}

TEST_F(ComposerTest, BlinkingTextHidesInTheOffPhase) {
  m.text.setCell(4, 4, 'A');
  m.text.setAttribute(4, 4, attr::forColor(7) | attr::kBlink);
  compose(false);
  expectUntouched(4, 4);
  compose(true);
  expectCell(4, 4, font::halfWidth('A'), kWhite, background());
}

// The window wakes for the blink phase only while a frame holds blinking text.
TEST_F(ComposerTest, AFrameBlinksOnlyWithBlinkingTextShown) {
  struct Case {
    const char* what;
    uint8_t attribute;
    bool phase;
    bool blinks;
  };
  // The off phase must report blinking too, although the text is not drawn then; otherwise nothing
  // would ask for the frame that brings it back. The last case has the blink bit without a visible
  // colour, so there is nothing to blink.
  const Case cases[] = {
      {"plain text", attr::forColor(7), true, false},
      {"blinking, on phase", static_cast<uint8_t>(attr::forColor(7) | attr::kBlink), true, true},
      {"blinking, off phase", static_cast<uint8_t>(attr::forColor(7) | attr::kBlink), false, true},
      {"blinking but hidden", attr::kBlink, true, false},
  };
  for (const Case& c : cases) {
    m.text.setCell(9, 20, 'B');
    m.text.setAttribute(9, 20, c.attribute);
    Composer composer;
    composer.compose(m, *frame, c.phase);
    EXPECT_EQ(composer.blinks(), c.blinks) << c.what;
  }
}

TEST_F(ComposerTest, AFrameBlinksItsCursorOnlyWhileTheCursorShows) {
  // One composer makes both frames, so its answer must follow the latest one and not stick at the
  // first.
  Composer composer;
  composer.compose(m, *frame);
  EXPECT_FALSE(composer.cursorBlinks()) << "cursor hidden";
  m.text.setCursorVisible(true);
  m.text.locate(3, 5);
  composer.compose(m, *frame, true, false);
  EXPECT_TRUE(composer.cursorBlinks()) << "cursor shown, in its off phase";
}

TEST_F(ComposerTest, ACursorOverWhiteDoesNotBlink) {
  constexpr int kWhiteNumber = 7;
  // Makes this entry exactly the cursor's own white, so that drawing the underline over it changes
  // no pixel.
  m.gfx.setPaletteEntry(kWhiteNumber, 0xFFF);
  // The bottom pixel row of text row 5: 5 * 16 + 15 = 95.
  const int underlineY = 5 * kCellH + kCellH - 1;
  // The cursor in column 3 covers x 24 to 31, and whiteTo is exclusive. The third case paints 0 to
  // 30 and leaves 31 blue; the fourth starts at 25 and leaves 24 blue. One pixel that is not white
  // at either end is enough to make the cursor blink.
  const struct {
    const char* what;
    int whiteFrom, whiteTo;  // page pixels of the underline's row made white
    bool blinks;
  } cases[] = {
      {"over the blue picture", 0, 0, true},
      {"over white", 0, kScreenWidth, false},
      {"over white but its last pixel", 0, 3 * kCellW + kCellW - 1, true},
      {"over white but its first pixel", 3 * kCellW + 1, kScreenWidth, true},
  };
  m.text.setCursorVisible(true);
  m.text.locate(3, 5);
  for (const auto& c : cases) {
    // Wipes the white left by the previous case.
    m.gfx.page(0).fill(kBackground);
    for (int x = c.whiteFrom; x < c.whiteTo; ++x)
      m.gfx.page(0).setPixel(x, underlineY, kWhiteNumber);
    for (const bool phase : {true, false}) {
      Composer composer;
      composer.compose(m, *frame, true, phase);
      EXPECT_EQ(composer.cursorBlinks(), c.blinks) << c.what << ", phase " << phase;
      // Composes the opposite phase and compares real pixels, so the reported answer is held to
      // what can be seen. The report is read before this, because composing again would replace
      // it.
      auto other = std::make_unique<Composer::Frame>();
      composer.compose(m, *other, true, !phase);
      EXPECT_EQ(*other != *frame, c.blinks) << c.what << ": the phases look different";
    }
  }
}

TEST_F(ComposerTest, Code5CShowsTheYenGlyph) {
  m.text.setCell(0, 0, 0x5C);
  compose();
  const uint8_t* yen = font::halfWidth(0x5C);
  expectCell(0, 0, yen, kWhite, background());
  // The yen sign has cross bars; a backslash is a thin diagonal with at most two pixels a row.
  int widestRow = 0;
  for (int r = 0; r < kCellH; ++r) widestRow = std::max(widestRow, __builtin_popcount(yen[r]));
  EXPECT_GE(widestRow, 4);
}

TEST_F(ComposerTest, DoubleByteCharacterSpansTwoCellsInTheLeftAttribute) {
  const std::string kanji = sj("漢");
  // The lead byte goes in the high half: 0x8A and 0xBF make 0x8ABF. Casting through uint8_t keeps
  // a signed char from spreading its sign bit over the result.
  const auto code =
      static_cast<uint16_t>(static_cast<uint8_t>(kanji[0]) << 8 | static_cast<uint8_t>(kanji[1]));
  m.text.setCell(10, 2, code);
  m.text.setAttribute(10, 2, attr::forColor(5));
  m.text.setAttribute(11, 2, 0);  // the right cell's own attribute does not count
  compose();
  // Each row is 16 bits wide with the leftmost pixel in the top bit, so the high byte belongs to
  // the left cell and the low byte to the right one.
  const uint16_t* g = font::fullWidth(code);
  uint8_t left[kCellH], right[kCellH];
  for (int r = 0; r < kCellH; ++r) {
    left[r] = static_cast<uint8_t>(g[r] >> 8);
    right[r] = static_cast<uint8_t>(g[r]);
  }
  expectCell(10, 2, left, 0x00FFFF, background());
  expectCell(11, 2, right, 0x00FFFF, background());
}

TEST_F(ComposerTest, FunctionKeyRowShowsTenReversedBoxes) {
  m.text.setCell(0, kFunctionKeyRow, 'A');  // row 24's own cells give way to the key row
  // Eight characters for a box of six: F is the last that fits, and G and H are cut off.
  m.text.setFunctionKeyText(1, "ABCDEFGH");
  m.text.setFunctionKeyRow(true);
  compose();
  const uint32_t reversedBlank = kWhite;
  const int y = kFunctionKeyRow * kCellH;  // glyph row 0 is clear: the box shows white there
  // Boxes start seven columns apart, six cells and a gap, except that the sixth starts at 42, ten
  // after the fifth, which splits the row into two groups of five.
  const int boxes[kFunctionKeys] = {4, 11, 18, 25, 32, 42, 49, 56, 63, 70};
  for (int k = 0; k < kFunctionKeys; ++k) {
    for (int c = 0; c < 6; ++c) EXPECT_EQ(at((boxes[k] + c) * kCellW, y), reversedBlank) << k;
    EXPECT_EQ(at((boxes[k] + 6) * kCellW, y), background()) << "gap after box " << k;
  }
  // Column 0 lies left of the first box, so the A stored there must not show through.
  expectUntouched(0, kFunctionKeyRow);
  uint8_t inverted[kCellH];
  const uint8_t* f = font::halfWidth('F');
  for (int r = 0; r < kCellH; ++r) inverted[r] = static_cast<uint8_t>(~f[r]);
  expectCell(boxes[0] + 5, kFunctionKeyRow, inverted, kWhite, background());  // 6th character
}

TEST_F(ComposerTest, VisibleCursorUnderlinesItsCell) {
  m.text.locate(7, 9);
  m.text.setCursorVisible(true);
  compose();
  uint8_t lastLine[kCellH] = {};
  lastLine[kCellH - 1] = 0xFF;
  expectCell(7, 9, lastLine, kWhite, background());
  m.text.setCursorVisible(false);
  compose();
  expectUntouched(7, 9);
}

TEST_F(ComposerTest, TheCursorBlinksAtTwoHertz) {
  m.text.locate(7, 9);
  m.text.setCursorVisible(true);
  uint8_t lastLine[kCellH] = {};
  lastLine[kCellH - 1] = 0xFF;
  // On for a quarter second, off for the next: two blinks a second.
  const struct {
    int64_t micros;
    bool shown;
  } times[] = {{0, true},        {249'999, true}, {250'000, false},
               {499'999, false}, {500'000, true}, {1'250'000, false}};
  for (const auto& t : times) {
    compose(true, Composer::cursorPhaseAt(t.micros));
    if (t.shown) {
      expectCell(7, 9, lastLine, kWhite, background());
    } else {
      expectUntouched(7, 9);
    }
  }
}

TEST_F(ComposerTest, PointerModes) {
  std::string pattern(kPointerPatternBytes, '\0');
  pattern[2 * 3] = 0x20;  // row 3, column 2
  // The first two arguments are the hot spot, the pattern pixel that sits on the pointer's
  // position. The one set pixel therefore lands at x = 100 - 1 + 2 = 101 and y = 50 - 1 + 3 = 52.
  m.mouse.setShape(1, 1, pattern);
  // Mode 0 paints white, mode 1 inverts the picture beneath, and mode 2 paints black.
  const struct {
    int mode;
    uint32_t rgb;
  } modes[] = {{0, kWhite}, {1, background() ^ kWhite}, {2, kBlack}};
  for (const auto& c : modes) {
    m.mouse.setMode(c.mode);
    m.mouse.place(100, 50, true);
    compose();
    EXPECT_EQ(at(101, 52), c.rgb) << "mode " << c.mode;
    EXPECT_EQ(at(100, 52), background());
    EXPECT_EQ(at(101, 51), background());
  }
  m.mouse.place(100, 50, false);
  compose();
  EXPECT_EQ(at(101, 52), background());
}

TEST_F(ComposerTest, PointerAtTheEdgesIsClipped) {
  // With the hot spot in the pattern's far corner and the pointer at (0, 0), only that corner
  // pixel is left on the screen.
  m.mouse.setShape(15, 31, std::string(kPointerPatternBytes, '\xFF'));
  m.mouse.setMode(2);
  m.mouse.place(0, 0, true);
  compose();
  EXPECT_EQ(at(0, 0), kBlack);
  EXPECT_EQ(at(1, 0), background());
  // The opposite corner: the hot spot is the pattern's first pixel, so everything to its right and
  // below falls off the screen.
  m.mouse.setShape(0, 0, std::string(kPointerPatternBytes, '\xFF'));
  m.mouse.place(639, 399, true);
  compose();
  EXPECT_EQ(at(639, 399), kBlack);
  EXPECT_EQ(at(638, 399), background());
}

// Drawing the pointer alone after it moved gives the frame composed whole, in every mode, over
// text, at the screen's edges and when it is hidden or shown; the area returned holds every
// pixel that changed.
TEST_F(ComposerTest, APointerDrawnAloneMatchesTheWholeFrame) {
  struct Place {
    int x, y;
    bool shown;
  };
  const struct {
    int mode;
    Place from, to;
  } cases[] = {
      {1, {100, 50, true}, {104, 53, true}}, {0, {100, 50, true}, {300, 200, true}},
      {2, {5, 3, true}, {639, 399, true}},   {1, {20, 20, true}, {20, 20, false}},
      {1, {20, 20, false}, {25, 100, true}},
  };
  // Text row 3 covers y 48 to 63, which the pointer overlaps when placed at y 50, so erasing it
  // has to bring back glyph pixels as well as the page.
  for (int c = 0; c < kTextColumns; c += 2) m.text.setCell(c, 3, 'W');
  // 0x5A mixes set and clear bits, so the picture shows between the pointer's pixels.
  m.mouse.setShape(2, 4, std::string(kPointerPatternBytes, '\x5A'));
  auto whole = std::make_unique<Composer::Frame>();
  for (const auto& c : cases) {
    m.mouse.setMode(c.mode);
    m.mouse.place(c.from.x, c.from.y, c.from.shown);
    Composer composer(true);
    // The pointer can be moved alone only after this composer has made the whole frame, and the
    // same frame must be handed to movePointer below.
    composer.compose(m, *frame);
    const Composer::Frame before = *frame;
    m.mouse.place(c.to.x, c.to.y, c.to.shown);
    const PixelArea area = composer.movePointer(m, *frame);
    Composer().compose(m, *whole);
    EXPECT_EQ(*frame, *whole) << "mode " << c.mode << " to " << c.to.x << "," << c.to.y;
    for (int i = 0; i < Composer::kPixels; ++i) {
      const int x = i % kScreenWidth, y = i / kScreenWidth;
      // The area's right and bottom edges are exclusive.
      const bool inside = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
      ASSERT_TRUE(inside || before[i] == (*frame)[i]) << "changed outside at " << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace vd
