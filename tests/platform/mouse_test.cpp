/*
 * Checks a mouse that keeps a position, a visible flag, a mode, a confining range, release counts
 * per button and a pointer pattern. The fixture calls start before each test, so the tests begin
 * from the same centred, hidden state. Moves are pulled into the range, while arguments outside
 * their limits raise a MachineError and leave the state as it was.
 */
#include "platform/mouse.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/error.h"

namespace vd {
namespace {

class MouseTest : public testing::Test {
 protected:
  void SetUp() override { m.start(); }

  // Passes only if the call raises a MachineError with the illegal-call number; an exception of
  // another type is not caught here and fails the test.
  void expectIllegal(const std::function<void()>& f) {
    try {
      f();
      ADD_FAILURE() << "no error raised";
    } catch (const MachineError& e) {
      EXPECT_EQ(e.number, err::kIllegalCall);
    }
  }

  Mouse m;
};

TEST_F(MouseTest, StartCentresPointerHiddenInMode2) {
  // Mode, range and release count are moved off their defaults first, so the checks after the
  // second start prove that it resets them.
  m.setMode(0);
  m.setRange(10, 10, 20, 20);
  m.setButton(Mouse::kLeft, true);
  m.setButton(Mouse::kLeft, false);
  m.start();
  EXPECT_EQ(m.x(), 320);
  EXPECT_EQ(m.y(), 200);
  EXPECT_FALSE(m.visible());
  EXPECT_EQ(m.mode(), 2);
  EXPECT_EQ(m.releaseCount(Mouse::kLeft), 0);
  m.moveTo(639, 399);  // the whole screen is the range again
  EXPECT_EQ(m.x(), 639);
  EXPECT_EQ(m.y(), 399);
}

TEST_F(MouseTest, ReleaseCountIsSincePreviousQueryOfThatButton) {
  m.setButton(Mouse::kLeft, true);
  EXPECT_EQ(m.button(Mouse::kLeft), 1);
  EXPECT_EQ(m.button(Mouse::kRight), 0);
  m.setButton(Mouse::kLeft, false);
  EXPECT_GE(m.releaseCount(Mouse::kLeft), 1);
  EXPECT_EQ(m.releaseCount(Mouse::kLeft), 0);

  for (int i = 0; i < 3; ++i) {
    m.setButton(Mouse::kRight, true);
    m.setButton(Mouse::kRight, false);
  }
  m.setButton(Mouse::kRight, false);  // up again without a press is no release
  // The left button is queried first, and the three releases of the right one survive it, so the
  // counts are kept per button.
  EXPECT_EQ(m.releaseCount(Mouse::kLeft), 0);
  EXPECT_EQ(m.releaseCount(Mouse::kRight), 3);
  EXPECT_EQ(m.releaseCount(Mouse::kRight), 0);
}

TEST_F(MouseTest, PlaceShowsAndHidesWithoutCounting) {
  m.place(100, 50, false);
  m.place(100, 50, false);
  m.place(100, 50, false);
  // One show is enough after three hides: visibility is a plain flag, not a nesting depth.
  m.place(110, 60, true);
  EXPECT_TRUE(m.visible());
  EXPECT_EQ(m.x(), 110);
  EXPECT_EQ(m.y(), 60);
  m.place(110, 60, false);
  EXPECT_FALSE(m.visible());
}

TEST_F(MouseTest, RangeConfinesThePointer) {
  m.setRange(100, 100, 200, 150);
  EXPECT_EQ(m.x(), 200);  // (320, 200) pulled inside
  EXPECT_EQ(m.y(), 150);
  m.moveTo(0, 0);
  EXPECT_EQ(m.x(), 100);
  EXPECT_EQ(m.y(), 100);
  // Each axis is clamped by itself, and a target off the screen is no error here, unlike for
  // place.
  m.moveTo(700, 500);
  EXPECT_EQ(m.x(), 200);
  EXPECT_EQ(m.y(), 150);
  m.moveTo(150, 120);
  EXPECT_EQ(m.x(), 150);
  EXPECT_EQ(m.y(), 120);
}

TEST_F(MouseTest, ShapeKeepsFirst64BytesZeroPadded) {
  std::string pattern(70, '\xFF');
  // The pattern is 16 pixels wide and 32 rows high at 2 bytes a row, 64 bytes in all, so the last
  // 6 of these 70 have no row.
  m.setShape(3, 15, pattern);
  EXPECT_EQ(m.hotX(), 3);
  EXPECT_EQ(m.hotY(), 15);
  EXPECT_TRUE(m.patternBit(15, 31));

  // The explicit length keeps the zero byte, which would otherwise end the literal. Row 1 is 00
  // 40, and bit 6 of its second byte is column 8 + 1 = 9. A hot spot row of 32 is accepted, one
  // past the last pattern row.
  m.setShape(0, 32, std::string("\x80\x01\x00\x40", 4));
  EXPECT_TRUE(m.patternBit(0, 0));  // MSB of the first byte is the leftmost pixel
  EXPECT_FALSE(m.patternBit(1, 0));
  EXPECT_TRUE(m.patternBit(15, 0));  // LSB of the second byte is the rightmost
  EXPECT_TRUE(m.patternBit(9, 1));
  EXPECT_FALSE(m.patternBit(0, 2));  // padding
  EXPECT_EQ(m.pattern()[63], 0);
}

TEST_F(MouseTest, ArgumentsOutOfRangeRaiseError5) {
  expectIllegal([&] { m.button(0); });
  expectIllegal([&] { m.button(3); });
  expectIllegal([&] { m.releaseCount(3); });
  expectIllegal([&] { m.setMode(3); });
  expectIllegal([&] { m.setMode(-1); });
  expectIllegal([&] { m.place(640, 0, true); });
  expectIllegal([&] { m.place(0, 400, true); });
  expectIllegal([&] { m.setShape(16, 0, ""); });
  expectIllegal([&] { m.setShape(0, 33, ""); });
  expectIllegal([&] { m.setRange(0, 0, 640, 399); });
  expectIllegal([&] { m.setRange(200, 0, 100, 399); });
  // The refused setMode and place calls changed nothing, although place was asked to show the
  // pointer.
  EXPECT_EQ(m.mode(), 2);
  EXPECT_FALSE(m.visible());
}

}  // namespace
}  // namespace vd
