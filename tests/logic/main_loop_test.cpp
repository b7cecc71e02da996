#include <gtest/gtest.h>

#include "platform/mouse.h"
#include "platform/sjis.h"
#include "support/program_fixture.h"

namespace vd {
namespace {

class MainLoop : public test::ProgramFixture, public ::testing::Test {
 protected:
  void SetUp() override { start(); }
};

// A pass takes microseconds: a held toggle key acts once per press, however many passes see it.
TEST_F(MainLoop, HeldF3TogglesThePointerOncePerPress) {
  for (const bool shown : {false, true, false}) {
    m.keys.setKey(key::kF3, true);
    for (int pass = 0; pass < 200; ++pass) p.mainScreen.pass();
    EXPECT_EQ(p.mainScreen.pointerShown(), shown);
    EXPECT_EQ(m.mouse.visible(), shown);
    m.keys.setKey(key::kF3, false);
    p.mainScreen.pass();
  }
}

TEST_F(MainLoop, HeldAtAndDFlipTheSwatchShapeOncePerPress) {
  m.keys.setKey(key::kAt, true);
  m.keys.setKey(key::kD, true);
  for (int pass = 0; pass < 200; ++pass) p.mainScreen.pass();
  EXPECT_EQ(p.session.swatchShape(), SwatchShape::kCircular);
  m.keys.setKey(key::kAt, false);  // D alone does nothing
  p.mainScreen.pass();
  EXPECT_EQ(p.session.swatchShape(), SwatchShape::kCircular);
  m.keys.setKey(key::kAt, true);  // @ pressed again with D still held: a new press
  for (int pass = 0; pass < 200; ++pass) p.mainScreen.pass();
  EXPECT_EQ(p.session.swatchShape(), SwatchShape::kSquare);
}

TEST_F(MainLoop, XAndZSetTheMouseModeButNotTogether) {
  m.keys.setKey(key::kZ, true);
  p.mainScreen.pass();
  EXPECT_EQ(m.mouse.mode(), 1);
  m.keys.setKey(key::kX, true);  // X and Z read 250: neither acts
  p.mainScreen.pass();
  EXPECT_EQ(m.mouse.mode(), 1);
  m.keys.setKey(key::kZ, false);
  p.mainScreen.pass();  // over palette number 7: mode 2
  EXPECT_EQ(m.mouse.mode(), 2);
  m.gfx.page(0).setPixel(31, 31, 9);  // the pixel one right of and one below (30, 30)
  p.mainScreen.pass();
  EXPECT_EQ(m.mouse.mode(), 0);
}

TEST_F(MainLoop, XAtTheScreenEdgeAsksForAPixelOffTheScreen) {
  m.mouse.moveTo(639, 399);
  m.keys.setKey(key::kX, true);
  p.mainScreen.pass();  // the answer off the screen is 0, below 8
  EXPECT_EQ(m.mouse.mode(), 2);
}

TEST_F(MainLoop, RightButtonStampsAndLeavesTheKeysUntested) {
  p.paint.choose(5);
  m.mouse.moveTo(100, 100);
  m.mouse.setButton(Mouse::kRight, true);
  m.keys.setKey(key::kF3, true);
  const int64_t before = host.nowMicros();
  p.mainScreen.pass();
  EXPECT_EQ(m.gfx.page(0).pixel(100, 100), 0);
  EXPECT_TRUE(p.mainScreen.pointerShown());  // steps 3 to 10 were left out
  // The brush delay: SP + 1 = 101 steps of 100 us.
  EXPECT_GE(host.nowMicros() - before, 10100);
}

TEST_F(MainLoop, F9AndF10TogetherOpenNothing) {
  m.keys.setKey(key::kF9, true);
  m.keys.setKey(key::kF10, true);
  p.mainScreen.pass();
  EXPECT_EQ(m.gfx.shownPage(), 0);
  EXPECT_EQ(p.session.screen(), Screen::kMain);
}

TEST_F(MainLoop, BothButtonsRunNeitherBrushNorPanelButTheKeysStillAct) {
  p.paint.choose(5);
  m.mouse.moveTo(100, 100);
  m.mouse.setButton(Mouse::kLeft, true);
  m.mouse.setButton(Mouse::kRight, true);
  m.keys.setKey(key::kF3, true);
  p.mainScreen.pass();
  EXPECT_EQ(m.gfx.page(0).pixel(100, 100), 7);  // no stamp
  EXPECT_EQ(m.gfx.page(0).pixel(96, 100), 7);   // no panel
  EXPECT_FALSE(p.mainScreen.pointerShown());
}

TEST_F(MainLoop, AStampShowsThePointerThatF3HidWhileCronofStaysOff) {
  p.paint.choose(1);
  m.keys.setKey(key::kF3, true);
  p.mainScreen.pass();
  m.keys.setKey(key::kF3, false);
  EXPECT_FALSE(m.mouse.visible());
  m.mouse.setButton(Mouse::kRight, true);
  p.mainScreen.pass();
  m.mouse.setButton(Mouse::kRight, false);
  EXPECT_TRUE(m.mouse.visible());
  EXPECT_FALSE(p.mainScreen.pointerShown());
  m.keys.setKey(key::kF3, true);
  p.mainScreen.pass();  // the next f3 only sets "ON"; the pointer stays shown
  EXPECT_TRUE(p.mainScreen.pointerShown());
  EXPECT_TRUE(m.mouse.visible());
}

TEST_F(MainLoop, ShiftStillHeldAsksAgainAndShiftedSignsAreDropped) {
  const std::string prompt = sj("1 ｶﾗ 5ｦﾆｭｳﾘｮｸ");
  m.keys.setKey(key::kShift, true);
  m.keys.type("3");
  p.mainScreen.pass();
  EXPECT_EQ(p.paint.size(), 3);
  EXPECT_EQ(p.seg.byte(cell::kBrushKind), 6);
  // Still held: the next pass asks again; "!" and "%" (SHIFT with 1 and 5) are no digits.
  bool asked = false;
  host.onQuery = [&] { asked = asked || textStartsWith(1, 1, prompt); };
  m.keys.type("!%5");
  p.mainScreen.pass();
  EXPECT_TRUE(asked);
  EXPECT_EQ(p.paint.size(), 5);
  EXPECT_FALSE(m.keys.hasTyped());
}

TEST_F(MainLoop, KeepOrClearSoundsTheBuzzerUntilAnsweredAndNClearsOnlyThePicture) {
  const std::string prompt = sj("保存ｼﾏｽｶ? Yes <- Y or No <- N ");
  m.gfx.page(0).setPixel(320, 200, 0);
  p.seg.setByte(cell::kTileTable.offset + 3, 0x5A);
  PaletteModel::Table levels = p.palette.table();
  levels[3] = {16, 32, 48};
  p.palette.loadTable(levels);
  m.gfx.setPaletteEntry(3, 0x123);
  p.session.setPatternName("TILES");
  p.session.setPictureName("PIC");
  m.keys.setKey(key::kF1, true);
  m.keys.type("REPOSE");  // what f1 types; the prompt drops it
  int step = 0;
  bool soundingAfterOtherKey = false;
  host.onQuery = [&] {
    if (step == 0 && m.buzzerOn() && textStartsWith(1, 1, prompt)) {
      m.keys.type("x");
      step = 1;
    } else if (step == 1 && !m.keys.hasTyped()) {
      soundingAfterOtherKey = m.buzzerOn() && textStartsWith(1, 1, prompt);
      m.keys.type("n");
      step = 2;
    }
  };
  p.mainScreen.pass();
  EXPECT_EQ(step, 2);
  EXPECT_TRUE(soundingAfterOtherKey);
  EXPECT_FALSE(m.buzzerOn());
  EXPECT_TRUE(m.mouse.visible());
  EXPECT_EQ(m.gfx.page(0).pixel(320, 200), 7);
  EXPECT_FALSE(textStartsWith(1, 1, sj("保存")));
  EXPECT_EQ(p.session.pictureName(), "new");
  EXPECT_EQ(p.session.patternName(), "TILES");
  EXPECT_EQ(p.seg.byte(cell::kTileTable.offset + 3), 0x5A);
  EXPECT_EQ(p.palette.table()[3][1], 32);
  EXPECT_EQ(m.gfx.paletteEntry(3), 0x123);
}

TEST_F(MainLoop, F9OpensThePatternEditScreenFromThePicture) {
  m.keys.setKey(key::kF9, true);
  bool up = false;
  host.onQuery = [&] {
    if (up || p.session.screen() != Screen::kPatternEdit) return;
    up = true;
    EXPECT_EQ(m.gfx.shownPage(), 1);
    EXPECT_FALSE(m.mouse.visible());
    m.keys.setKey(key::kF9, false);
    m.keys.type("\x0C");  // back to painting
  };
  EXPECT_THROW(p.mainScreen.pass(), BackToMain);
  EXPECT_TRUE(up);
  EXPECT_EQ(p.session.screen(), Screen::kMain);
  EXPECT_EQ(m.gfx.shownPage(), 0);
}

// Stamps at the screen's corners and edges with every size change only pixels of the footprint
// around the pointer: none past the right edge, none wrapped onto the next line.
TEST_F(MainLoop, StampsAtTheScreenEdgesWithEverySizeStayInTheirFootprint) {
  const int points[][2] = {{0, 0},     {639, 0},   {0, 399}, {639, 399},
                           {638, 398}, {632, 200}, {636, 1}, {1, 1}};
  for (int size = 1; size <= 5; ++size) {
    p.paint.choose(size);
    for (const auto& pt : points) {
      const int x = pt[0], y = pt[1];
      SCOPED_TRACE(testing::Message() << "size " << size << " at " << x << ", " << y);
      m.gfx.page(0).fill(7);
      m.mouse.moveTo(x, y);
      m.mouse.setButton(Mouse::kRight, true);
      p.mainScreen.pass();
      m.mouse.setButton(Mouse::kRight, false);
      int changed = 0;
      for (int py = 0; py < kScreenHeight; ++py)
        for (int px = 0; px < kScreenWidth; ++px) {
          if (m.gfx.page(0).pixel(px, py) == 7) continue;
          ++changed;
          EXPECT_TRUE(px >= x && px < x + 8 && py >= y - 4 && py < y + 4) << px << ", " << py;
        }
      EXPECT_EQ(changed > 0, x < 639);  // at x = 639 a stamp paints nothing
    }
  }
}

}  // namespace
}  // namespace vd
