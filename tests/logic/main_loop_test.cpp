#include <gtest/gtest.h>

#include "support/program_fixture.h"

namespace vd {
namespace {

class MainLoop : public test::ProgramFixture, public ::testing::Test {
 protected:
  void SetUp() override { start(); }
};

TEST_F(MainLoop, HeldF3TogglesThePointerOnEveryPass) {
  m.keys.setKey(key::kF3, true);
  const char* expected[] = {"OFF", "ON", "OFF"};
  for (const char* e : expected) {
    p.shell.mainPass();
    EXPECT_EQ(p.shell.CRONOF, e);
    EXPECT_EQ(m.mouse.visible(), std::string(e) == "ON");
  }
}

TEST_F(MainLoop, HeldAtAndDFlipTheSwatchShapeOnEveryPass) {
  m.keys.setKey(key::kAt, true);
  m.keys.setKey(key::kD, true);
  p.shell.mainPass();
  EXPECT_EQ(p.shell.RAD, 1);
  p.shell.mainPass();
  EXPECT_EQ(p.shell.RAD, 2);
  m.keys.setKey(key::kAt, false);  // D alone does nothing
  p.shell.mainPass();
  EXPECT_EQ(p.shell.RAD, 2);
}

TEST_F(MainLoop, XAndZSetTheMouseModeButNotTogether) {
  m.keys.setKey(key::kZ, true);
  p.shell.mainPass();
  EXPECT_EQ(m.mouse.mode(), 1);
  m.keys.setKey(key::kX, true);  // X and Z read 250: neither acts
  p.shell.mainPass();
  EXPECT_EQ(m.mouse.mode(), 1);
  m.keys.setKey(key::kZ, false);
  p.shell.mainPass();  // over palette number 7: mode 2
  EXPECT_EQ(m.mouse.mode(), 2);
  m.gfx.page(0).setPixel(31, 31, 9);  // the pixel one right of and one below (30, 30)
  p.shell.mainPass();
  EXPECT_EQ(m.mouse.mode(), 0);
}

TEST_F(MainLoop, XAtTheScreenEdgeAsksForAPixelOffTheScreen) {
  m.mouse.moveTo(639, 399);
  m.keys.setKey(key::kX, true);
  p.shell.mainPass();  // the answer off the screen is 0, below 8
  EXPECT_EQ(m.mouse.mode(), 2);
}

TEST_F(MainLoop, RightButtonStampsAndLeavesTheKeysUntested) {
  p.paint.R = 5;
  p.paint.apply();
  m.mouse.moveTo(100, 100);
  m.mouse.setButton(Mouse::kRight, true);
  m.keys.setKey(key::kF3, true);
  const int64_t before = host.nowMicros();
  p.shell.mainPass();
  EXPECT_EQ(m.gfx.page(0).pixel(100, 100), 0);
  EXPECT_EQ(p.shell.CRONOF, "ON");  // steps 3 to 10 were left out
  // The brush delay: SP + 1 = 101 steps of 100 us.
  EXPECT_GE(host.nowMicros() - before, 10100);
}

TEST_F(MainLoop, F1AndF10TogetherOpenNothing) {
  m.keys.setKey(key::kF9, true);
  m.keys.setKey(key::kF10, true);
  p.shell.mainPass();
  EXPECT_EQ(m.gfx.shownPage(), 0);
  EXPECT_EQ(p.shell.SW, 0);
}

}  // namespace
}  // namespace vd
