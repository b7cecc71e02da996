#include <gtest/gtest.h>

#include <string>

#include "host/web/input_queue.h"
#include "platform/machine/machine.h"
#include "platform/mouse.h"
#include "support/paced_host.h"
#include "support/typed_keys.h"

namespace vd {
namespace {

class WebInputQueue : public ::testing::Test {
 protected:
  static PageInput keyInput(int code, bool down) {
    PageInput in(PageInput::kKey);
    in.code = code;
    in.down = down;
    return in;
  }
  static PageInput buttonInput(int button, bool down, int x, int y) {
    PageInput in(PageInput::kButton);
    in.code = button;
    in.down = down;
    in.x = x;
    in.y = y;
    return in;
  }
  std::string typed() { return test::takeAllTyped(m.keys); }

  // The machine is built on the host, so the host must be declared before it: members are
  // constructed in this order and destroyed in reverse.
  test::PacedHost host;
  Machine m{host};
  InputQueue q;
};

// A tap that the browser reports all at once stays down long enough for a poll to see it, and
// what came behind its release waits with it.
TEST_F(WebInputQueue, AQuickReleaseWaitsAndHoldsBackWhatFollows) {
  const int64_t hold = InputQueue::kMinHoldMicros;
  q.push(buttonInput(Mouse::kRight, true, 100, 50));
  q.push(buttonInput(Mouse::kRight, false, 100, 50));
  PageInput move(PageInput::kMove);
  move.x = 200;
  move.y = 60;
  q.push(move);
  struct Step {
    int64_t now;
    int button;  // expected state of the right button after taking
    int x;
  };
  // The press is taken at 0. One microsecond before the hold time is up the button is still down
  // and x still 100, since the move waits behind the release; at the hold time both go through in
  // one call.
  const Step steps[] = {{0, 1, 100}, {hold - 1, 1, 100}, {hold, 0, 200}};
  for (const Step& s : steps) {
    q.takeInto(m, s.now);
    EXPECT_EQ(m.mouse.button(Mouse::kRight), s.button) << s.now;
    EXPECT_EQ(m.mouse.x(), s.x) << s.now;
  }
  EXPECT_TRUE(q.empty());
}

// Both shift keys of the host send the same code, so presses must be counted: two downs need two
// ups.
TEST_F(WebInputQueue, BothShiftKeysHoldOneKeyUntilTheLastIsReleased) {
  q.push(keyInput(key::kShift, true));  // left
  q.push(keyInput(key::kShift, true));  // right
  q.takeInto(m, 0);
  q.push(keyInput(key::kShift, false));
  q.takeInto(m, InputQueue::kMinHoldMicros);
  EXPECT_TRUE(m.keys.isDown(key::kShift));
  q.push(keyInput(key::kShift, false));
  // The time need not advance, as the presses were taken at 0 and have been held long enough.
  q.takeInto(m, InputQueue::kMinHoldMicros);
  EXPECT_FALSE(m.keys.isDown(key::kShift));
}

TEST_F(WebInputQueue, LosingFocusLetsGoOfEverything) {
  q.push(keyInput(key::kCtrl, true));
  q.push(buttonInput(Mouse::kLeft, true, 10, 10));
  q.push(PageInput(PageInput::kFocusLost));
  // Presses and focus loss are all taken at time 0, so nothing may be left waiting for the hold
  // time.
  q.takeInto(m, 0);
  EXPECT_FALSE(m.keys.isDown(key::kCtrl));
  EXPECT_EQ(m.mouse.button(Mouse::kLeft), 0);
  // A release the page sends afterwards changes nothing and waits for nothing.
  q.push(keyInput(key::kCtrl, false));
  EXPECT_TRUE(q.takeInto(m, 1));
  EXPECT_TRUE(q.empty());
}

TEST_F(WebInputQueue, PrintablesComeFromTheTextNotTheKey) {
  q.push(keyInput(key::kA, true));
  PageInput text(PageInput::kText);
  text.text = "a";
  q.push(text);
  q.push(keyInput(key::kReturn, true));
  q.takeInto(m, 0);
  // The A key itself types nothing; its character comes from the text input, or the result would
  // be "aa\r". Return has no text and types its character from the key.
  EXPECT_EQ(typed(), "a\r");
  EXPECT_TRUE(m.keys.isDown(key::kA));
}

}  // namespace
}  // namespace vd
