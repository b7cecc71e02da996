/*
 * Feeds host key presses and host text input into a machine and checks which bytes reach its queue
 * of typed keys, and which keys read as held. Key presses cover what text input cannot deliver and
 * text input covers the characters, so a letter pressed without its text types nothing. Each test
 * gets a new machine from the fixture, and reading the typed bytes empties the queue, so an
 * expectation sees only what arrived since the previous read.
 */
#include "host/key_feed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/sjis.h"
#include "platform/text_layer.h"
#include "support/paced_host.h"
#include "support/typed_keys.h"

namespace vd {
namespace {

class KeyFeed : public ::testing::Test {
 protected:
  std::string typed() { return test::takeAllTyped(m.keys); }

  test::PacedHost host;
  // Built from host, so it must stay declared after it: members are initialised in the order they
  // are declared.
  Machine m{host};
};

TEST_F(KeyFeed, KeyPressesTypeWhatTheHostTextInputCannot) {
  struct Case {
    std::vector<int> held;  // modifiers pressed first
    int key;
    std::string expected;
  };
  const Case cases[] = {
      {{}, key::kReturn, "\r"},
      {{}, key::kBs, "\x08"},
      {{}, key::kTab, "\t"},
      {{}, key::kEsc, "\x1b"},
      {{}, key::kRollUp, "\xF8"},
      {{}, key::kRollDown, "\xF9"},
      {{}, key::kHomeClr, "\x0C"},
      {{key::kShift}, key::kHomeClr, "\x0B"},
      {{key::kCtrl}, key::kL, "\x0C"},
      {{}, key::kUp, "\x1E"},
      {{}, key::kDel, "\x7F"},
      // Letters, digits and signs come from the text input instead.
      {{}, key::kA, ""},
      {{key::kShift}, key::k1, ""},
      {{}, key::kSpace, ""},
      // Held-only keys type nothing.
      {{}, key::kShift, ""},
      {{}, key::kXfer, ""},
  };
  for (const Case& c : cases) {
    // Drops the modifiers of the previous case, so that a held Shift or Ctrl does not change this
    // one.
    m.keys.releaseAll();
    for (int k : c.held) pressKey(m, k, false);
    pressKey(m, c.key, false);
    EXPECT_EQ(typed(), c.expected) << "key " << c.key;
    EXPECT_TRUE(m.keys.isDown(c.key));
    EXPECT_FALSE(m.stopPending());
  }
}

TEST_F(KeyFeed, FunctionKeysTypeTheirTexts) {
  m.text.setFunctionKeyText(9, "EDIT");
  pressKey(m, key::kF9, false);
  EXPECT_EQ(typed(), "EDIT");
}

TEST_F(KeyFeed, AutoRepeatTypesAgainButKeepsOneKeyDown) {
  pressKey(m, key::kReturn, false);
  pressKey(m, key::kReturn, true);
  EXPECT_EQ(typed(), "\r\r");
  releaseKey(m, key::kReturn);
  EXPECT_FALSE(m.keys.isDown(key::kReturn));
}

TEST_F(KeyFeed, StopAndCtrlCRaiseTheStopEventWithoutTyping) {
  pressKey(m, key::kStop, false);
  EXPECT_TRUE(m.stopPending());
  EXPECT_TRUE(m.keys.isDown(key::kStop));
  EXPECT_EQ(typed(), "");

  // The first machine already has a stop pending, so Ctrl+C needs a machine where none has been
  // raised yet.
  test::PacedHost otherHost;
  Machine other{otherHost};
  pressKey(other, key::kCtrl, false);
  pressKey(other, key::kC, false);
  EXPECT_TRUE(other.stopPending());
  EXPECT_FALSE(other.keys.hasTyped());
}

TEST_F(KeyFeed, TextInputIsTypedAsShiftJis) {
  typeText(m, "A");
  typeText(m, "ｱｲ");  // half-width katakana, as an IME gives them
  typeText(m, "漢");
  EXPECT_EQ(typed(), "A\xB1\xB2" + sjis::fromUtf8("漢"));
}

TEST_F(KeyFeed, HeldLetterFillsTheQueueButACommittedTextArrivesWhole) {
  // Of 25 separate texts 16 bytes stay and 9 are dropped, while the single longer text below is
  // not cut.
  for (int i = 0; i < 25; ++i) typeText(m, "a");  // a letter's auto-repeat
  EXPECT_EQ(typed(), std::string(16, 'a'));
  const std::string commit = "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb漢字";
  typeText(m, commit);
  EXPECT_EQ(typed(), sjis::fromUtf8(commit));
}

TEST_F(KeyFeed, TextInputIsIgnoredWhileCtrlIsHeld) {
  pressKey(m, key::kCtrl, false);
  pressKey(m, key::kL, false);
  typeText(m, "l");
  EXPECT_EQ(typed(), "\x0C");
}

TEST_F(KeyFeed, KanaKeyTypesKatakanaInsteadOfTheTextInput) {
  pressKey(m, key::kKana, false);
  pressKey(m, key::kA, false);
  typeText(m, "a");
  // The press supplies the one byte, and the text "a" that follows adds nothing.
  const std::string got = typed();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_GE(static_cast<uint8_t>(got[0]), 0xA1);  // a half-width katakana
  EXPECT_LE(static_cast<uint8_t>(got[0]), 0xDF);
}

}  // namespace
}  // namespace vd
