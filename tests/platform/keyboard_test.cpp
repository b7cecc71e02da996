/*
 * Checks a keyboard's two outputs: key state read as active-low bytes, one byte per group of eight
 * bits, and a queue of typed characters. The scan tests press keys with setKey and compare the
 * byte from scanGroup, while groupKey is checked for naming the key at a group and bit. The queue
 * tests feed type and typeText and drain with takeTyped, which shows which characters found no
 * place. typedByKey is tested without a Keyboard, as a function from key code, modifiers and
 * function-key texts to bytes.
 */
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error.h"

namespace vd {
namespace {

// A held key clears its bit, so the expected byte is 255 minus the weights of the held keys in
// that group. F9 is bit 5 and F10 is bit 6, which gives 255 - 32 - 64 = 159.
struct ScanCase {
  const char* name;
  // Keys held down together; a key outside the group leaves the byte alone, as F9 does when the
  // modifiers are read.
  std::vector<int> keys;
  int group;
  uint8_t expected;
};

class ScanGroupTest : public testing::TestWithParam<ScanCase> {};

TEST_P(ScanGroupTest, ReadsActiveLowByte) {
  Keyboard k;
  for (int code : GetParam().keys) k.setKey(code, true);
  EXPECT_EQ(k.scanGroup(GetParam().group), GetParam().expected);
}

// Rows with two keys show that bits clear independently: @ gives 254 and D gives 239, so both give
// 255 - 1 - 16 = 238. The row names become part of the test names, so they must stay unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Groups, ScanGroupTest,
    testing::Values(ScanCase{"NothingDown", {}, group::kBsToIns, 255},
                    ScanCase{"F9", {key::kF9}, group::kBsToIns, 223},
                    ScanCase{"F9AndF10", {key::kF9, key::kF10}, group::kBsToIns, 159},
                    ScanCase{"F7", {key::kF7}, group::kBsToIns, 247},
                    ScanCase{"F1", {key::kF1}, group::kStopToEsc, 253},
                    ScanCase{"F3", {key::kF3}, group::kStopToEsc, 247},
                    ScanCase{"X", {key::kX}, group::kXToMinus, 254},
                    ScanCase{"Z", {key::kZ}, group::kXToMinus, 251},
                    ScanCase{"XAndZ", {key::kX, key::kZ}, group::kXToMinus, 250},
                    ScanCase{"DAlone", {key::kD}, group::kLettersAtToG, 239},
                    ScanCase{"AtAlone", {key::kAt}, group::kLettersAtToG, 254},
                    ScanCase{"AtAndD", {key::kAt, key::kD}, group::kLettersAtToG, 238},
                    ScanCase{"Shift", {key::kShift}, group::kModifiers, 191},
                    ScanCase{"ShiftAndCtrl", {key::kShift, key::kCtrl}, group::kModifiers, 63},
                    ScanCase{"KpPlus", {key::kKpPlus}, group::kKeypadHigh, 247},
                    ScanCase{
                        "KpPlusPeriod", {key::kKpPlus, key::kKpPeriod}, group::kKeypadHigh, 183},
                    ScanCase{"KpPlusComma", {key::kKpPlus, key::kKpComma}, group::kKeypadHigh, 215},
                    ScanCase{"KpMinus", {key::kKpMinus}, group::kTabToCaps, 223},
                    ScanCase{"KpMinusLeft", {key::kKpMinus, key::kLeft}, group::kTabToCaps, 219},
                    ScanCase{"KpMinusDown", {key::kKpMinus, key::kDown}, group::kTabToCaps, 221},
                    ScanCase{"OtherGroupIgnored", {key::kF9, key::kShift}, group::kModifiers, 191},
                    ScanCase{"Keypad0", {key::kKp0}, 224, 254}),
    [](const testing::TestParamInfo<ScanCase>& i) { return std::string(i.param.name); });

TEST(KeyboardTest, EveryGroupReads255WithNoKeyDown) {
  Keyboard k;
  for (int g = 224; g <= 236; ++g) EXPECT_EQ(k.scanGroup(g), 255) << g;
}

TEST(KeyboardTest, Group11NeverReadsBelow252) {
  Keyboard k;
  // Holding every code leaves a bit set only where no key is assigned. The roll group has keys on
  // bits 0 and 1 alone, so it reads 255 - 1 - 2 = 252, while the other twelve groups read 0.
  for (int code = 0; code < key::kCount; ++code) k.setKey(code, true);
  EXPECT_EQ(k.scanGroup(group::kRoll), 252);
  for (int g = 224; g <= 236; ++g) {
    if (g != group::kRoll) {
      EXPECT_EQ(k.scanGroup(g), 0) << g;
    }
  }
}

TEST(KeyboardTest, ReleaseClearsTheBitAndScanKeepsNoMemory) {
  Keyboard k;
  k.setKey(key::kF9, true);
  EXPECT_EQ(k.scanGroup(group::kBsToIns), 223);
  // The second read gives the same byte, because scanning reports the present state and does not
  // consume the press.
  EXPECT_EQ(k.scanGroup(group::kBsToIns), 223);
  k.setKey(key::kF9, false);
  EXPECT_EQ(k.scanGroup(group::kBsToIns), 255);
  k.setKey(key::kShift, true);
  k.releaseAll();
  EXPECT_FALSE(k.isDown(key::kShift));
}

TEST(KeyboardTest, GroupNumbersOutside224To236RaiseError5) {
  Keyboard k;
  // 223 and 237 are the nearest numbers on either side of the valid range. ADD_FAILURE does not
  // stop the test, so a number that raises nothing is reported and the rest are still tried.
  for (int n : {0, 223, 237, 255}) {
    try {
      k.scanGroup(n);
      ADD_FAILURE() << n;
    } catch (const MachineError& e) {
      EXPECT_EQ(e.number, err::kIllegalCall);
    }
  }
}

// groupKey counts groups from 0, so index 12 is scan group 236, and its bit 5 is the key that
// turns 255 into 223. Index 11 with bit 2 is a position without a key, while index 13 and bit 8
// lie past the table; both kinds give -1.
TEST(KeyboardTest, GroupKeyNamesTheTableEntries) {
  EXPECT_EQ(groupKey(12, 5), key::kF9);
  EXPECT_EQ(groupKey(2, 0), key::kAt);
  EXPECT_EQ(groupKey(11, 1), key::kRollDown);
  EXPECT_EQ(groupKey(11, 2), -1);
  EXPECT_EQ(groupKey(13, 0), -1);
  EXPECT_EQ(groupKey(0, 8), -1);
}

TEST(KeyboardTest, TypedQueueIsFirstInFirstOut) {
  Keyboard k;
  EXPECT_FALSE(k.takeTyped().has_value());
  k.type("ab");
  EXPECT_TRUE(k.hasTyped());
  EXPECT_EQ(k.takeTyped(), 'a');
  EXPECT_EQ(k.takeTyped(), 'b');
  EXPECT_FALSE(k.hasTyped());
  // Bytes above 0x7F can be typed as well, and discarding has to drop both of them.
  k.type("\x82\xA0");
  k.discardTyped();
  EXPECT_FALSE(k.hasTyped());
}

TEST(KeyboardTest, KeyPressesThatFindTheQueueFullAreDropped) {
  Keyboard k;
  // Twenty-five presses go in and nothing is taken meanwhile, so a to p fill the 16 places and q
  // to y are lost. The newest input is dropped, not the oldest.
  for (int i = 0; i < 25; ++i) k.type(std::string(1, static_cast<char>('a' + i)));
  std::string taken;
  while (auto c = k.takeTyped()) taken += static_cast<char>(*c);
  EXPECT_EQ(taken, "abcdefghijklmnop");
  // A function key's text takes a place per character: what finds no place is lost.
  k.type("0123456789abc");
  // Thirteen places are taken, so only three of these six characters fit.
  k.type("SCOLOR");
  taken.clear();
  while (auto c = k.takeTyped()) taken += static_cast<char>(*c);
  EXPECT_EQ(taken, "0123456789abcSCO");
}

TEST(KeyboardTest, ATextArrivingAsOnePieceIsNeverCut) {
  Keyboard k;
  std::string text;
  // The characters run from '!' (33) to 'z' (122) and then repeat, so a lost or reordered stretch
  // would show in the comparison.
  for (int i = 0; i < 300; ++i) text += static_cast<char>('!' + i % 90);
  k.typeText(text);
  // Presses that follow the text wait behind it, within their own bound.
  for (int i = 0; i < 20; ++i) k.type("#");
  std::string taken;
  while (auto c = k.takeTyped()) taken += static_cast<char>(*c);
  // All 300 characters come back although presses are bounded at 16, and 16 of the 20 presses are
  // kept. The text ahead of them therefore does not use up their places.
  EXPECT_EQ(taken, text + std::string(16, '#'));
  k.typeText(text);
  k.type("#");
  k.discardTyped();
  EXPECT_FALSE(k.hasTyped());
  for (int i = 0; i < 20; ++i) k.type("z");  // the bound starts again from an empty queue
  taken.clear();
  while (auto c = k.takeTyped()) taken += static_cast<char>(*c);
  EXPECT_EQ(taken, std::string(16, 'z'));
}

// One key stroke and what it should type. The expected bytes are turned into a std::string that
// ends at the first NUL, so a row cannot expect a zero byte.
struct TypedCase {
  const char* name;
  int code;
  bool shift, ctrl, kana;
  const char* bytes;
  // False for control codes and also for function-key text, even where that text consists of
  // ordinary letters.
  bool printable;
};

class TypedByKeyTest : public testing::TestWithParam<TypedCase> {};

TEST_P(TypedByKeyTest, TypesTheJisLayout) {
  // Index 0 holds the text of F1 and index 9 that of F10, one below the key's number.
  const std::array<std::string, 10> fkeys = {"REPOSE", "",       "ONOFF", "",     "xxxxx",
                                             "",       "SCOLOR", "",      "EDIT", "edit .\r"};
  const TypedCase& c = GetParam();
  const Typed t = typedByKey(c.code, c.shift, c.ctrl, c.kana, fkeys);
  EXPECT_EQ(t.bytes, std::string(c.bytes));
  EXPECT_EQ(t.printable, c.printable);
}

// Ctrl with a letter gives the letter's place in the alphabet: C gives 3 and L gives 12, the same
// byte as HomeClr. Kana changes the main keys but leaves the keypad alone. Shift with 0 types
// nothing in the plain layout, yet gives a character in the kana layout.
INSTANTIATE_TEST_SUITE_P(
    Keys, TypedByKeyTest,
    testing::Values(TypedCase{"Letter", key::kA, false, false, false, "a", true},
                    TypedCase{"ShiftLetter", key::kA, true, false, false, "A", true},
                    TypedCase{"ShiftTwo", key::k2, true, false, false, "\"", true},
                    TypedCase{"ShiftZeroTypesNothing", key::k0, true, false, false, "", false},
                    TypedCase{"ShiftAt", key::kAt, true, false, false, "~", true},
                    TypedCase{"Yen", key::kYen, false, false, false, "\\", true},
                    TypedCase{"ShiftColon", key::kColon, true, false, false, "*", true},
                    TypedCase{"KeypadPlus", key::kKpPlus, false, false, false, "+", true},
                    TypedCase{"Space", key::kSpace, false, false, false, " ", true},
                    TypedCase{"CtrlL", key::kL, false, true, false, "\x0C", false},
                    TypedCase{"CtrlC", key::kC, false, true, false, "\x03", false},
                    TypedCase{"HomeClr", key::kHomeClr, false, false, false, "\x0C", false},
                    TypedCase{"ShiftHomeClr", key::kHomeClr, true, false, false, "\x0B", false},
                    TypedCase{"RollUp", key::kRollUp, false, false, false, "\xF8", false},
                    TypedCase{"RollDown", key::kRollDown, false, false, false, "\xF9", false},
                    TypedCase{"Return", key::kReturn, false, false, false, "\r", false},
                    TypedCase{"Esc", key::kEsc, false, false, false, "\x1B", false},
                    TypedCase{"CursorUp", key::kUp, false, false, false, "\x1E", false},
                    TypedCase{"Del", key::kDel, false, false, false, "\x7F", false},
                    TypedCase{"Help", key::kHelp, false, false, false, "\x01", false},
                    TypedCase{"F1", key::kF1, false, false, false, "REPOSE", false},
                    TypedCase{"F10", key::kF10, false, false, false, "edit .\r", false},
                    TypedCase{"KanaOne", key::k1, false, false, true, "\xC7", true},
                    TypedCase{"KanaQ", key::kQ, false, false, true, "\xC0", true},
                    TypedCase{"KanaA", key::kA, false, false, true, "\xC1", true},
                    TypedCase{"KanaShiftThree", key::k3, true, false, true, "\xA7", true},
                    TypedCase{"KanaShiftZero", key::k0, true, false, true, "\xA6", true},
                    TypedCase{"KanaPeriod", key::kPeriod, true, false, true, "\xA1", true},
                    TypedCase{"KanaKeepsKeypad", key::kKp5, false, false, true, "5", true},
                    TypedCase{"Shift", key::kShift, false, false, false, "", false},
                    TypedCase{"Stop", key::kStop, false, false, false, "", false},
                    TypedCase{"Xfer", key::kXfer, false, false, false, "", false}),
    [](const testing::TestParamInfo<TypedCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace vd
