#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/field_parse.h"
#include "platform/sjis.h"
#include "platform/text_layer.h"
#include "support/paced_host.h"
#include "support/text_rows.h"

namespace vd {
namespace {

struct ParseCase {
  const char* line;
  FieldParse result;
  const char* text;  // first variable
  float real;        // second variable
  int16_t integer;   // third variable
};

TEST(FieldParse, LinesGiveTheirValues) {
  const ParseCase cases[] = {
      {"", FieldParse::kOk, "", 0, 0},  // an empty line gives "" and zeros
      {"PIC,1.5,7", FieldParse::kOk, "PIC", 1.5f, 7},
      {"  PIC  , 2 ,  3", FieldParse::kOk, "PIC", 2, 3},  // blanks around fields
      {"\"A,B\",0,0", FieldParse::kOk, "A,B", 0, 0},      // quotes keep commas
      {"\" A \",0,0", FieldParse::kOk, " A ", 0, 0},      // and blanks
      {"X,,", FieldParse::kOk, "X", 0, 0},                // empty number fields read 0
      {"X,1E2,-5", FieldParse::kOk, "X", 100, -5},
      {"X,&H10,&HFFFF", FieldParse::kOk, "X", 16, -1},
      {"X,1,2,3", FieldParse::kOk, "X", 1, 2},         // extra fields are ignored
      {"X,1", FieldParse::kRedo, "", 0, 0},            // fewer fields than variables
      {"X,ABC,1", FieldParse::kRedo, "", 0, 0},        // not a number
      {"X,1,32768", FieldParse::kOverflow, "", 0, 0},  // too large for 16 bits
      {"X,1,-32769", FieldParse::kOverflow, "", 0, 0},
      {"X,1E39,0", FieldParse::kOverflow, "", 0, 0},  // too large for a real
      {"X,1,32767", FieldParse::kOk, "X", 1, 32767},
      {"X,&O17,&h7f", FieldParse::kOk, "X", 15, 127},
      {"X,1,&H10000", FieldParse::kOverflow, "", 0, 0},
      {"X,1,&H-1", FieldParse::kRedo, "", 0, 0},  // no sign, blank or 0x after &H
      {"X,1,&H 7F", FieldParse::kRedo, "", 0, 0},
      {"X,1,&H0x1F", FieldParse::kRedo, "", 0, 0},
      {"X,1,&O8", FieldParse::kRedo, "", 0, 0},
  };
  for (const ParseCase& c : cases) {
    std::string t = "unchanged";
    float r = -9;
    int16_t i = -9;
    EXPECT_EQ(parseFields(c.line, {&t, &r, &i}), c.result) << c.line;
    if (c.result == FieldParse::kOk) {
      EXPECT_EQ(t, c.text) << c.line;
      EXPECT_FLOAT_EQ(r, c.real) << c.line;
      EXPECT_EQ(i, c.integer) << c.line;
    } else {
      EXPECT_EQ(t, "unchanged") << c.line;  // a refused line assigns nothing
    }
  }
}

TEST(FieldParse, DoubleByteSecondByteIsNotAComma) {
  // 0x82 0x2C would split at a naive comma search; no Shift-JIS pair has a comma trail byte,
  // but an unquoted double-byte name must come through whole.
  std::string t;
  const std::string name = sj("絵はがき");
  EXPECT_EQ(parseFields(name, {&t}), FieldParse::kOk);
  EXPECT_EQ(t, name);
}

std::string rowText(const Machine& m, int row) { return test::textRow(m.text, row); }

TEST(FieldInput, RetriesWithTheirMessages) {
  test::PacedMachine f;
  f.host.answer("A,x\r");
  f.host.answer("A,99999\r");
  f.host.answer("B,5\r");
  std::string t;
  int16_t n = 0;
  f.m.text.locate(0, 0);
  ASSERT_TRUE(f.m.fieldInput("Q", true, {&t, &n}));
  EXPECT_EQ(t, "B");
  EXPECT_EQ(n, 5);
  EXPECT_EQ(rowText(f.m, 0), "Q? A,x");
  EXPECT_EQ(rowText(f.m, 1), sj("初めからやり直してください"));
  EXPECT_EQ(rowText(f.m, 2), "Q? A,99999");
  EXPECT_EQ(rowText(f.m, 3), sj("数値の桁あふれ"));
  EXPECT_EQ(rowText(f.m, 4), "Q? B,5");
}

TEST(FieldInput, LineEditorBackspaceRemovesWholeDoubleByteCharacter) {
  test::PacedMachine f;
  f.host.answer(sj("AB漢") + "\x08\x08" + "C\r");
  std::string t;
  ASSERT_TRUE(f.m.lineInput("", t));
  EXPECT_EQ(t, "AC");
}

TEST(FieldInput, LineKeepsAtMost255Characters) {
  test::PacedMachine f;
  std::string typed(300, 'x');
  typed.push_back('\r');
  f.host.answer(typed);
  std::string t;
  ASSERT_TRUE(f.m.lineInput("", t));
  EXPECT_EQ(t.size(), 255u);
}

TEST(FieldInput, TimeLimitLeavesTheVariableUnchanged) {
  test::PacedMachine f;
  std::string t = "before";
  f.m.setTimeLimit(10);
  const int64_t start = f.host.nowMicros();
  EXPECT_FALSE(f.m.lineInput("", t));
  EXPECT_EQ(t, "before");
  const int64_t waited = f.host.nowMicros() - start;
  EXPECT_GE(waited, 1000000);
  EXPECT_LT(waited, 1000100);
  // The limit applied to that input only.
  f.host.answer("ok\r");
  EXPECT_TRUE(f.m.lineInput("", t));
  EXPECT_EQ(t, "ok");
}

TEST(FieldInput, TypedTextDoesNotStopTheTimeLimit) {
  test::PacedMachine f;
  f.host.answer("Y");  // typed without RETURN
  std::string t;
  f.m.setTimeLimit(150);
  EXPECT_FALSE(f.m.lineInput("", t));
  EXPECT_EQ(t, "");
}

// The first byte of a double-byte character with no second byte must not outwait the limit.
TEST(FieldInput, TimeLimitHoldsWhileADoubleByteCharacterIsHalfTyped) {
  test::PacedMachine f;
  f.host.answer("\x82");
  std::string t = "before";
  f.m.setTimeLimit(10);
  const int64_t start = f.host.nowMicros();
  EXPECT_FALSE(f.m.lineInput("", t));
  EXPECT_EQ(t, "before");
  EXPECT_LT(f.host.nowMicros() - start, 1000100);
}

TEST(FieldInput, DoubleByteCharacterTypedInTwoPartsIsOneCharacter) {
  test::PacedMachine f;
  const std::string kanji = sj("漢");
  f.host.answer(kanji.substr(0, 1));
  f.host.answer(kanji.substr(1) + "\r");
  std::string t;
  f.m.text.locate(0, 0);
  ASSERT_TRUE(f.m.lineInput("", t));
  EXPECT_EQ(t, kanji);
  EXPECT_EQ(f.m.text.cell(0, 0),
            (static_cast<uint8_t>(kanji[0]) << 8) | static_cast<uint8_t>(kanji[1]));
}

TEST(FieldInput, StopRestartsTheInputFromItsPrompt) {
  test::PacedMachine f;
  int handled = 0;
  f.m.setStopHandler([&] { ++handled; });
  f.m.armStop(true);
  f.host.answer("AB");
  f.host.answer("\x03");  // CTRL+C while the input waits
  f.host.answer("CD\r");
  std::string t;
  f.m.text.locate(0, 0);
  ASSERT_TRUE(f.m.lineInput("P", t));
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(t, "CD");
  EXPECT_EQ(rowText(f.m, 0), "PABPCD");  // the prompt again after the handler
}

TEST(FieldInput, ZeroTimeLimitIsRefused) {
  test::PacedMachine f;
  EXPECT_THROW(f.m.setTimeLimit(0), MachineError);
}

}  // namespace
}  // namespace vd
