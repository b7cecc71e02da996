/*
 * Chooses paint sizes on a freshly started program and checks what each choice leaves behind:
 * cells in the work segment, the pointer's hot spot, the text notice and the preview pixels. The
 * notice comes and goes within choose(), so the tests catch it from the host's query hook and
 * judge its length by the host's clock. The preview is a separate step: drawPreview() runs after
 * choose() and draws at the panel's origin.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/private/cells.h"
#include "platform/mouse.h"
#include "platform/sjis.h"
#include "support/program_fixture.h"

namespace vd {
namespace {

// The state expected after the last of the sizes. Size 1 alone gives span 8 and doubling D0h, E0h,
// which is what start() left, because after size 3 the same choice gives 4 and 90h, 90h.
struct SizeCase {
  std::vector<int> sizes;  // chosen in this order
  uint8_t kind, span, doubling0, doubling1;
  std::vector<uint16_t> list;  // words from 2100h up to the end mark
  int16_t clx;
};

// Only the byte at a word's own offset is tested for the end mark. For 3, 2, 1 the words at +0, +2
// and +4 are taken and the zero at +6 stops the loop. The limit of 8 words ends it when no mark
// was written.
std::vector<uint16_t> wordList(const WorkSegment& seg) {
  std::vector<uint16_t> words;
  for (uint16_t o = cell::kBrushRows.offset; (seg.byte(o) & 0xFF) != 0 && words.size() < 8; o += 2)
    words.push_back(seg.word(o));
  return words;
}

TEST(PaintSize, CellsAfterEachChoiceAndSequence) {
  const SizeCase cases[] = {
      {{1}, 1, 8, 0xD0, 0xE0, {}, 3},
      {{2}, 4, 4, 0xD0, 0xE0, {3, 2, 1}, 3},
      {{3}, 6, 4, 0x90, 0x90, {4, 3, 2}, 2},
      {{4}, 7, 8, 0xD0, 0xE0, {8, 8, 7, 6, 4, 2}, 0},
      {{5}, 8, 8, 0xD0, 0xE0, {8, 8, 8, 8}, 0},
      {{3, 5}, 8, 8, 0x90, 0x90, {8, 8, 8, 8}, 0},  // 5 keeps the doubling of 3
      {{3, 4}, 7, 8, 0x90, 0x90, {8, 8, 7, 6, 4, 2}, 0},
      {{3, 1}, 1, 4, 0x90, 0x90, {}, 3},  // 1 keeps span and doubling
      {{3, 2}, 4, 4, 0xD0, 0xE0, {3, 2, 1}, 3},
      {{4, 3}, 6, 4, 0x90, 0x90, {4, 3, 2}, 2},  // a shorter list overwrites a longer one
  };
  for (const SizeCase& c : cases) {
    // A new program for each case, so that only the case's own sequence can carry a span, doubling
    // or list over.
    test::ProgramFixture f;
    f.start();
    for (int s : c.sizes) {
      f.p.paint.choose(s);
    }
    const WorkSegment& seg = f.p.seg;
    SCOPED_TRACE(testing::Message() << "sizes " << c.sizes.front() << "..." << c.sizes.back());
    EXPECT_EQ(seg.byte(cell::kBrushKind), c.kind);
    EXPECT_EQ(seg.byte(cell::kMaskSpan), c.span);
    EXPECT_EQ(seg.byte(cell::kMaskDoubling), c.doubling0);
    EXPECT_EQ(seg.byte(cell::kMaskDoubling.offset + 1), c.doubling1);
    if (c.kind == 1) {
      EXPECT_EQ(seg.byte(cell::kBrushRows), 0);
    } else {
      EXPECT_EQ(wordList(seg), c.list);
    }
    // The program's own record and the mouse must agree on the hot spot.
    EXPECT_EQ(f.p.ops.pointerHotX(), c.clx);
    EXPECT_EQ(f.m.mouse.hotX(), c.clx);
    EXPECT_EQ(f.m.mouse.hotY(), 15);
  }
}

TEST(PaintSize, NoticeAtTheLastPanelCellForOneSecond) {
  test::ProgramFixture f;
  f.start();
  // Pixel (512, 271) lies in text cell (64, 16): 512 / 8 = 64, and 271 / 16 rounds down to 16.
  f.p.panel.placeAt(512, 271);
  bool seen = false;
  // The hook runs at many queries, before and after the notice is up, so a match has to be
  // latched.
  f.host.onQuery = [&] { seen = seen || f.textStartsWith(64, 16, sj("ﾍﾟｲﾝﾄｻｲｽﾞ=  4 ")); };
  const int64_t start = f.host.nowMicros();
  f.p.paint.choose(4);
  EXPECT_TRUE(seen);
  EXPECT_GE(f.host.nowMicros() - start, 1000000);
  EXPECT_TRUE(f.m.mouse.visible());
  EXPECT_EQ(f.textAt(64, 16, 16).find_first_not_of(' '), std::string::npos);  // cleared
}

TEST(PaintSize, ReturnEndsTheNoticeAndTypedTextIsDropped) {
  test::ProgramFixture f;
  f.start();
  // Queued before the call: "abc" must not end the notice, the return does, and nothing may stay
  // behind for a later key read.
  f.host.answer("abc\r");
  const int64_t start = f.host.nowMicros();
  f.p.paint.choose(2);
  EXPECT_LT(f.host.nowMicros() - start, 1000000);
  EXPECT_FALSE(f.m.keys.hasTyped());
}

// Without placeAt() the panel origin is still (0, 0), and so is the notice's cell.
TEST(PaintSize, NoticeBeforeAnyPanelAtTheTopLeft) {
  test::ProgramFixture f;
  f.start();
  bool seen = false;
  f.host.onQuery = [&] { seen = seen || f.textStartsWith(0, 0, sj("ﾍﾟｲﾝﾄｻｲｽﾞ=  3 ")); };
  f.p.paint.choose(3);
  EXPECT_TRUE(seen);
}

TEST(PaintSize, ARepeatedChoiceWritesAgainAndSizeTwoEndsSingleRowModeEachTime) {
  test::ProgramFixture f;
  f.start();
  WorkSegment& seg = f.p.seg;
  // In the second round size 2 is already current. Spoiling the cells first exposes a choice that
  // skips its writes when the size has not changed.
  for (int round = 0; round < 2; ++round) {
    seg.setByte(cell::kBrushKind, 0);
    seg.setByte(cell::kBrushRows, 0);
    seg.setByte(cell::kBrushSingleRow, 1);  // left by a size-1 stamp that painted nothing
    f.p.paint.choose(2);
    EXPECT_EQ(seg.byte(cell::kBrushKind), 4);
    EXPECT_EQ(wordList(seg), (std::vector<uint16_t>{3, 2, 1}));
    EXPECT_EQ(seg.byte(cell::kBrushSingleRow), 0);
  }
}

// Pixels of the paint-size preview, from the panel origin, over a panel background of 15.
struct PreviewPixel {
  int x, y, number;
};
// A rad of 2 stands for square and 1 for circular; the pixels are checked in addition to those of
// the shape's background.
struct PreviewCase {
  float rad;
  int size;
  std::vector<PreviewPixel> pixels;
};

TEST(PaintSize, PreviewInBothShapesForEverySize) {
  // Backgrounds: square, a box outlined in 0 around 8; circular, a disc outlined in 0.
  const std::vector<PreviewPixel> square = {{54, 95, 0},  {70, 111, 0}, {55, 96, 8},
                                            {69, 110, 8}, {53, 95, 15}, {71, 111, 15}};
  const std::vector<PreviewPixel> circular = {{54, 103, 0}, {70, 103, 0}, {62, 95, 0},
                                              {62, 111, 0}, {54, 95, 15}, {55, 96, 15}};
  // The marks are centred on (62, 103). For sizes 2 to 4 the radius equals the size: size 4 has
  // its outline at x = 62 - 4 = 58 and 62 + 4 = 66.
  const PreviewCase cases[] = {
      {2, 0, {{62, 103, 8}}},
      {1, 0, {{62, 103, 8}, {55, 103, 8}}},
      {2, 1, {{62, 103, 0}, {61, 103, 8}, {63, 103, 8}, {62, 102, 8}}},
      {1, 1, {{62, 103, 0}, {61, 102, 8}, {63, 104, 8}}},
      // Sizes 2 to 4: a disc of radius R outlined in 1 and filled with 0, in both shapes.
      {2, 2, {{60, 103, 1}, {61, 103, 0}, {59, 103, 8}, {60, 101, 8}}},
      {1, 2, {{60, 103, 1}, {61, 103, 0}, {59, 103, 8}, {60, 101, 8}}},
      {2, 3, {{59, 103, 1}, {60, 103, 0}, {58, 103, 8}, {62, 100, 1}}},
      {1, 3, {{59, 103, 1}, {60, 103, 0}, {58, 103, 8}, {62, 100, 1}}},
      {2, 4, {{58, 103, 1}, {59, 103, 0}, {57, 103, 8}, {66, 103, 1}}},
      {1, 4, {{58, 103, 1}, {59, 103, 0}, {57, 103, 8}, {66, 103, 1}}},
      // Size 5: square, a box outlined in 1; circular, 9 x 9 of 0 in a frame of 1 outside it.
      {2, 5, {{58, 99, 1}, {66, 107, 1}, {59, 100, 0}, {62, 103, 0}, {57, 98, 8}}},
      {1, 5, {{58, 99, 0}, {66, 107, 0}, {57, 98, 1}, {67, 108, 1}, {62, 98, 1}, {56, 103, 8}}},
  };
  for (const PreviewCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "RAD " << c.rad << " size " << c.size);
    test::ProgramFixture f;
    f.start();
    f.m.gfx.page(0).fill(15);
    f.p.panel.placeAt(512, 271);
    if (c.rad == 1) f.p.session.toggleSwatchShape();  // the session starts square
    f.p.paint.choose(c.size);
    f.p.paint.drawPreview();
    // The background is checked again under every size, which shows that no mark reaches its
    // outline.
    std::vector<PreviewPixel> pixels = c.rad == 2 ? square : circular;
    pixels.insert(pixels.end(), c.pixels.begin(), c.pixels.end());
    for (const PreviewPixel& px : pixels)
      EXPECT_EQ(f.m.gfx.page(0).pixel(512 + px.x, 271 + px.y), px.number)
          << "at +" << px.x << ", +" << px.y;
  }
}

}  // namespace
}  // namespace vd
