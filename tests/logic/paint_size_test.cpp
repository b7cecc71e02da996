#include <gtest/gtest.h>

#include <vector>

#include "platform/sjis.h"
#include "support/program_fixture.h"

namespace vd {
namespace {

struct SizeCase {
  std::vector<int> sizes;  // chosen in this order
  uint8_t kind, span, doubling0, doubling1;
  std::vector<uint16_t> list;  // words from 2100h up to the end mark
  int16_t clx;
};

std::vector<uint16_t> wordList(const WorkSegment& seg) {
  std::vector<uint16_t> words;
  for (uint16_t o = seg::kBrushWordList; (seg.byte(o) & 0xFF) != 0 && words.size() < 8; o += 2)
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
      {{3, 5}, 8, 8, 0x90, 0x90, {8, 8, 8, 8}, 0},   // 5 keeps the doubling of 3
      {{3, 4}, 7, 8, 0x90, 0x90, {8, 8, 7, 6, 4, 2}, 0},
      {{3, 1}, 1, 4, 0x90, 0x90, {}, 3},               // 1 keeps span and doubling
      {{3, 2}, 4, 4, 0xD0, 0xE0, {3, 2, 1}, 3},
      {{4, 3}, 6, 4, 0x90, 0x90, {4, 3, 2}, 2},        // a shorter list overwrites a longer one
  };
  for (const SizeCase& c : cases) {
    test::ProgramFixture f;
    f.start();
    for (int s : c.sizes) {
      f.p.paint.R = static_cast<float>(s);
      f.p.paint.apply();
    }
    const WorkSegment& seg = f.p.seg;
    SCOPED_TRACE(testing::Message() << "sizes " << c.sizes.front() << "..." << c.sizes.back());
    EXPECT_EQ(seg.byte(seg::kBrushKind), c.kind);
    EXPECT_EQ(seg.byte(seg::kMaskSpan), c.span);
    EXPECT_EQ(seg.byte(seg::kMaskDoubling), c.doubling0);
    EXPECT_EQ(seg.byte(seg::kMaskDoubling + 1), c.doubling1);
    if (c.kind != 1) EXPECT_EQ(wordList(seg), c.list);
    if (c.kind == 1) EXPECT_EQ(seg.byte(seg::kBrushWordList), 0);
    EXPECT_EQ(f.p.ops.CLX, c.clx);
    EXPECT_EQ(f.m.mouse.hotX(), c.clx);
    EXPECT_EQ(f.m.mouse.hotY(), 15);
  }
}

TEST(PaintSize, NoticeAtTheLastPanelCellForOneSecond) {
  test::ProgramFixture f;
  f.start();
  f.p.panel.GX = 512;
  f.p.panel.LX = 271;
  bool seen = false;
  f.host.onQuery = [&] { seen = seen || f.textStartsWith(64, 16, sj("ﾍﾟｲﾝﾄｻｲｽﾞ=  4 ")); };
  const int64_t start = f.host.nowMicros();
  f.p.paint.R = 4;
  f.p.paint.apply();
  EXPECT_TRUE(seen);
  EXPECT_GE(f.host.nowMicros() - start, 1000000);
  EXPECT_TRUE(f.m.mouse.visible());
  EXPECT_EQ(f.textAt(64, 16, 16).find_first_not_of(' '), std::string::npos);  // cleared
}

TEST(PaintSize, ReturnEndsTheNoticeAndTypedTextIsDropped) {
  test::ProgramFixture f;
  f.start();
  f.host.feed("abc\r");
  const int64_t start = f.host.nowMicros();
  f.p.paint.R = 2;
  f.p.paint.apply();
  EXPECT_LT(f.host.nowMicros() - start, 1000000);
  EXPECT_FALSE(f.m.keys.hasTyped());
}

}  // namespace
}  // namespace vd
