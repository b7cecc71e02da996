/*
 * Checks how script text becomes a list of commands and a list of errors, and how key names map to
 * key codes. Parsing runs nothing: it turns units, escapes and shorthand commands into plain
 * values, and notes the source line of each command and error. A wrong line does not stop the
 * parser, so one pass can report several of them. The later tests cover the bounds on echoed
 * input, on the number of errors kept and on the memory a long script takes.
 */
#include <gtest/gtest.h>

#include "host/headless/script.h"
#include "host/key_names.h"
#include "platform/keyboard.h"
#include "platform/sjis.h"

namespace vd::script {
namespace {

// Parses a line that must give exactly one command and no error. The expectations do not abort,
// since a fatal assertion cannot be used in a function that returns a value, so an empty result
// falls back to a default Command instead of indexing an empty list.
Command only(std::string_view line) {
  const Script s = parse(line);
  EXPECT_TRUE(s.errors.empty()) << line << ": " << (s.errors.empty() ? "" : s.errors[0].message);
  EXPECT_EQ(s.commands.size(), 1u) << line;
  return s.commands.empty() ? Command{} : s.commands[0];
}

TEST(ScriptParser, NumbersAndKeys) {
  // Waits are written in milliseconds and kept in whole microseconds: 12.5 becomes 12500, and
  // 0.001 becomes 1. Hexadecimal works here too, so 0x10 is 16 ms.
  EXPECT_EQ(only("wait 30").micros, 30000);
  EXPECT_EQ(only("wait 12.5").micros, 12500);
  EXPECT_EQ(only("wait 0.001").micros, 1);
  EXPECT_EQ(only("wait 0x10").micros, 16000);
  EXPECT_EQ(only("press shift").key, key::kShift);
  EXPECT_EQ(only("PRESS kp+").key, key::kKpPlus);
  EXPECT_EQ(only("release Yen").op, Op::kRelease);
  // A code line is stored as a type command holding that single byte.
  const Command code = only("code 0x1b");
  EXPECT_EQ(code.op, Op::kType);
  EXPECT_EQ(code.bytes, "\x1b");
  // Mouse positions may lie off the screen at this stage, unlike those of expect pixel, where 639
  // and 399 are the last column and row.
  const Command mouse = only("mouse -5 700");
  EXPECT_EQ(mouse.x, -5);
  EXPECT_EQ(mouse.y, 700);
  const Command pixel = only("expect pixel 1 639 399 15");
  EXPECT_EQ(pixel.op, Op::kExpectPixel);
  EXPECT_EQ(pixel.page, 1);
  EXPECT_EQ(pixel.x, 639);
  EXPECT_EQ(pixel.y, 399);
  EXPECT_EQ(pixel.value, 15);
  const Command byte = only("expect byte 0x17B8 255");
  EXPECT_EQ(byte.offset, 0x17B8);
  EXPECT_EQ(byte.value, 255);
}

TEST(ScriptParser, TextsAndEscapes) {
  EXPECT_EQ(only(R"(type "a\"b\\c\x0D")").bytes, "a\"b\\c\r");
  // Characters are read as UTF-8 and stored as Shift JIS, while \x escapes in the next case put
  // their bytes in unchanged.
  EXPECT_EQ(only(R"(type "ｱ漢")").bytes, sj("ｱ漢"));
  EXPECT_EQ(only(R"(type "\x82\xA0#")").bytes, "\x82\xA0#");  // raw bytes; # inside a text
  EXPECT_EQ(only(R"(type "")").bytes, "");
  const Command text = only(R"(expect text 3 24 "A B")");
  EXPECT_EQ(text.op, Op::kExpectText);
  EXPECT_EQ(text.x, 3);
  EXPECT_EQ(text.y, 24);
  EXPECT_EQ(text.bytes, "A B");
  // The quotes let a file name contain a blank, which would otherwise end the argument.
  EXPECT_EQ(only(R"(dump segment "my seg.bin")").file, "my seg.bin");
}

TEST(ScriptParser, EveryCommand) {
  const struct {
    std::string_view line;
    Op op;
  } cases[] = {
      {"shot out.png", Op::kShot},
      {"dump page 1 p.pgm", Op::kDumpPage},
      {"dump text t.txt", Op::kDumpText},
      {"dump segment s.bin", Op::kDumpSegment},
      {"dump cells c.txt", Op::kDumpCells},
      {"dump palette p.txt", Op::kDumpPalette},
      {"expect ended", Op::kExpectEnded},
      {"button right down", Op::kButton},
      {"mouse 1 2 # to the corner", Op::kMouse},
  };
  for (const auto& c : cases) EXPECT_EQ(only(c.line).op, c.op) << c.line;
}

TEST(ScriptParser, TapAndClickAreDownWaitUp) {
  // Each shorthand expands to three commands with a 30 ms hold in the middle. All three carry the
  // line number of the shorthand, so a message about any of them points at the line the user
  // wrote.
  const Script s = parse("tap RETURN\nclick right\n");
  ASSERT_TRUE(s.errors.empty());
  ASSERT_EQ(s.commands.size(), 6u);
  EXPECT_EQ(s.commands[0].op, Op::kPress);
  EXPECT_EQ(s.commands[0].key, key::kReturn);
  EXPECT_EQ(s.commands[1].op, Op::kWait);
  EXPECT_EQ(s.commands[1].micros, 30000);
  EXPECT_EQ(s.commands[2].op, Op::kRelease);
  EXPECT_EQ(s.commands[3].op, Op::kButton);
  EXPECT_TRUE(s.commands[3].down);
  EXPECT_EQ(s.commands[3].button, 2);
  EXPECT_EQ(s.commands[4].micros, 30000);
  EXPECT_FALSE(s.commands[5].down);
  for (size_t i = 0; i < s.commands.size(); ++i) EXPECT_EQ(s.commands[i].line, i < 3 ? 1 : 2);
}

TEST(ScriptParser, CommentsBlankLinesAndLineNumbers) {
  const Script s = parse("#! --drive A=A\n\n   \t\n# a comment\nwait 1\r\n  press A  # down\n");
  ASSERT_TRUE(s.errors.empty());
  ASSERT_EQ(s.commands.size(), 2u);
  EXPECT_EQ(s.commands[0].line, 5);
  EXPECT_EQ(s.commands[1].line, 6);
}

TEST(ScriptParser, WrongLinesAreReportedWithTheirNumbers) {
  // Several cases lie one step past a limit: 256 for a byte, page 2, pixel column 640, text column
  // 80 and offset 0x10000. In the second unterminated string the final quote is escaped, so the
  // text never closes.
  const struct {
    std::string_view line;
    std::string_view message;  // the start of it
  } cases[] = {
      {"jump 3", "unknown command 'jump'"},
      {"press FOO", "unknown key name 'FOO'"},
      {"tap f11", "unknown key name"},
      {R"(type "abc)", "unterminated string"},
      {R"(type "abc\")", "unterminated string"},
      {"wait abc", "bad number 'abc'"},
      {"wait -1", "bad number"},
      {"wait 1.", "bad number"},
      {"wait 0x", "bad number"},
      {"code 256", "bad number '256' (0 to 255)"},
      {"expect pixel 2 0 0 0", "bad number '2'"},
      {"expect pixel 0 640 0 0", "bad number '640'"},
      {"expect text 80 0 \"a\"", "bad number '80'"},
      {"expect byte 0x10000 0", "bad number"},
      {"mouse 1 x", "bad number 'x'"},
      {"expect text 0 0 abc", "expected a double-quoted text"},
      {R"(type "a\q")", "bad escape \\q"},
      {R"(type "\x4")", "bad escape \\x"},
      {R"(type "a"b)", "a blank must follow a string"},
      {"button middle down", "expected left or right, found 'middle'"},
      {"button left pressed", "expected down or up"},
      {"dump screen x", "expected page or text or segment or palette"},
      {"expect colour 1", "expected text or pixel or byte or ended"},
      {"wait", "missing argument after 'wait'"},
      {"wait 1 2", "unexpected '2'"},
      {"expect ended now", "unexpected 'now'"},
      {R"("wait" 1)", "a line must start with a command"},
  };
  for (const auto& c : cases) {
    // The wrong line stands third, after an empty line and between two good ones. That checks the
    // line count, and that the good neighbours add no errors of their own.
    const Script s = parse("wait 1\n\n" + std::string(c.line) + "\nwait 2\n");
    ASSERT_EQ(s.errors.size(), 1u) << c.line;
    EXPECT_EQ(s.errors[0].line, 3) << c.line;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix
    // and leaves the rest of the message free.
    EXPECT_EQ(s.errors[0].message.rfind(c.message, 0), 0u)
        << c.line << " gave: " << s.errors[0].message;
  }
}

TEST(ScriptParser, AllWrongLinesAreReportedInOrder) {
  const Script s = parse("press Q\nfly\nwait 1\npress ?\n");
  ASSERT_EQ(s.errors.size(), 2u);
  EXPECT_EQ(s.errors[0].line, 2);
  EXPECT_EQ(s.errors[1].line, 4);
}

// Input quoted back is cut and made printable: a huge word, raw bytes and NUL stay readable.
TEST(ScriptParser, EchoedInputIsCutAndEscaped) {
  // The echo keeps 80 characters, here "jump" and 76 of the x, and then adds three dots. The
  // explicit length of 5 keeps the NUL inside the string. In the third case the complete
  // three-byte character stays as it is, while the lone lead byte after it is escaped.
  const struct {
    std::string line;
    std::string message;
  } cases[] = {
      {"jump" + std::string(1'000'000, 'x'),
       "unknown command 'jump" + std::string(76, 'x') + "...'"},
      {std::string("z\0\x01\x7F\xFF", 5), "unknown command 'z\\x00\\x01\\x7F\\xFF'"},
      {"press \xE6\xBC\xA2\xE6", "unknown key name '\xE6\xBC\xA2\\xE6'"},  // UTF-8 kept
      {"type \"a\\\x02\"", "bad escape \\\\x02"},
  };
  for (const auto& c : cases) {
    const Script s = parse(c.line);
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_EQ(s.errors[0].message, c.message);
  }
}

TEST(ScriptParser, OnlyTheFirstHundredWrongLinesAreKept) {
  std::string text;
  for (int i = 0; i < 250; ++i) text += "fly\n";
  const Script s = parse(text);
  EXPECT_EQ(s.errors.size(), kMaxErrors);
  EXPECT_EQ(s.errors.back().line, 100);
  EXPECT_EQ(s.moreErrors, 150);
}

// A parsed command holds a few bytes beside its text: a long script stays near its own size.
TEST(ScriptParser, CommandsAreStoredCompactly) {
  std::string text;
  // These four lines make six commands, since tap expands to three, so 10000 rounds give 60000
  // commands.
  for (int i = 0; i < 10000; ++i) text += "wait 1\nmouse 100 200\ntap A\ntype \"ab\"\n";
  const Script s = parse(text);
  ASSERT_EQ(s.commands.size(), 60000u);
  // The budget is 16 bytes for each command plus the two bytes of each "ab", 980000 bytes in
  // total.
  EXPECT_LE(s.commands.storedBytes(), 60000u * 16 + 10000u * 2);
  // And reads back as written.
  EXPECT_EQ(s.commands[1].x, 100);
  EXPECT_EQ(s.commands[1].y, 200);
  // Index 3 is the wait inside the first tap, and 59999 is the last type command.
  EXPECT_EQ(s.commands[3].micros, 30000);
  EXPECT_EQ(s.commands[59999].bytes, "ab");
}

TEST(KeyNames, NamesWithoutRegardToCase) {
  const struct {
    std::string_view name;
    int code;
  } cases[] = {
      {"A", key::kA},          {"z", key::kZ},          {"0", key::k0},
      {"@", key::kAt},         {"_", key::kUnderscore}, {"yen", key::kYen},
      {"KP.", key::kKpPeriod}, {"kp,", key::kKpComma},  {"kp=", key::kKpEqual},
      {"f10", key::kF10},      {"Home", key::kHomeClr}, {"RollDown", key::kRollDown},
      {"stop", key::kStop},    {"XFER", key::kXfer},    {"kana", key::kKana},
  };
  for (const auto& c : cases) EXPECT_EQ(pc98KeyCode(c.name), c.code) << c.name;
  // The whole name has to match: a bare prefix such as KP gives an empty result, and so does
  // ENTER, as the key is called RETURN.
  for (std::string_view wrong : {"", "F11", "KP", "AA", "ENTER", "\\"}) {
    EXPECT_FALSE(pc98KeyCode(wrong)) << wrong;
  }
}

}  // namespace
}  // namespace vd::script
