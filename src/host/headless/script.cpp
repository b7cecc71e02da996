/*
 * Turns script text into a flat list of commands, one line at a time. Parser::addLine splits a
 * line into words and wraps them in a Line, whose accessors check and convert the arguments while
 * parseLine builds one or more commands from them. Any check that fails throws a LineError, which
 * addLine catches and records, so that later lines are still parsed and their errors reported too.
 * take() moves the result out, so it comes after the last addLine.
 */
#include "host/headless/script.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include "host/headless/echo.h"
#include "host/key_names.h"
#include "platform/ascii.h"
#include "platform/graphics.h"
#include "platform/program_port.h"
#include "platform/sjis.h"
#include "platform/text_layer.h"

namespace vd::script {
namespace {

constexpr char kComment = '#';
constexpr char kQuote = '"';
constexpr char kEscape = '\\';
constexpr int64_t kTapMicros = 30'000;  // tap and click hold the key or button 30 ms
constexpr int64_t kMicrosPerMilli = 1000;
// As microseconds this is 1e12, far inside int64_t, so the rounding in millis() cannot overflow.
constexpr double kMaxWaitMillis = 1e9;
constexpr int kMaxPage = 1;
constexpr int kMaxPaletteNumber = 15;
constexpr int kMaxByte = 0xFF;
constexpr int kMouseLimit = 0x7FFF;  // mouse positions beyond the screen are kept in range later

// One word of a line; a quoted one is decoded.
struct Word {
  std::string text;  // as written (UTF-8), escapes resolved
  std::string sjis;  // quoted only: the Shift-JIS form
  bool quoted = false;
};

// Carries only the text; Parser::addLine adds the line number where it catches this.
struct LineError {
  std::string message;
};

// A word of the line quoted back in a message.
std::string quotedInput(std::string_view word) { return "'" + echo(word) + "'"; }

// A carriage return counts as blank, so lines ending in CR LF parse like those ending in LF.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes the string starting at line[at] (a quote); `at` ends after the closing quote.
Word readQuoted(std::string_view line, size_t& at) {
  Word w;
  w.quoted = true;
  // Collected in runs and converted at an \x escape or at the end, because a multi-byte character
  // arrives here one byte at a time.
  std::string pendingUtf8;  // UTF-8 not yet converted into w.sjis
  ++at;
  for (;;) {
    if (at >= line.size()) throw LineError{"unterminated string"};
    const char c = line[at++];
    if (c == kQuote) break;
    if (c != kEscape) {
      w.text += c;
      pendingUtf8 += c;
      continue;
    }
    if (at >= line.size()) throw LineError{"unterminated string"};
    // Taking the character after the backslash here keeps an escaped quote from ending the string.
    const char e = line[at++];
    if (e == kQuote || e == kEscape) {
      w.text += e;
      pendingUtf8 += e;
    } else if (e == 'x' && at + 1 < line.size() && hexDigit(line[at]) >= 0 &&
               hexDigit(line[at + 1]) >= 0) {
      // The high digit comes first: \x4A gives 4 << 4 | 10, which is 74.
      const char byte = static_cast<char>(hexDigit(line[at]) << 4 | hexDigit(line[at + 1]));
      at += 2;
      w.text += byte;
      // The text before the escape is converted first, to keep the order. The byte itself bypasses
      // the conversion, so \x82\xA0 puts exactly the bytes 82 A0 into the Shift-JIS form.
      w.sjis += sjis::fromUtf8(pendingUtf8);
      pendingUtf8.clear();
      w.sjis += byte;
    } else {
      // An \x without two hex digits after it ends here too.
      throw LineError{"bad escape " + echo(std::string{kEscape, e})};
    }
  }
  w.sjis += sjis::fromUtf8(pendingUtf8);
  // Refuses "abc"def, which would otherwise read as two words; a comment may follow the quote
  // directly.
  if (at < line.size() && !isBlank(line[at]) && line[at] != kComment) {
    throw LineError{"a blank must follow a string"};
  }
  return w;
}

// Gives no words for a blank or comment-only line, which addLine takes as nothing to do.
std::vector<Word> splitWords(std::string_view line) {
  std::vector<Word> words;
  size_t at = 0;
  for (;;) {
    while (at < line.size() && isBlank(line[at])) ++at;
    // A comment sign also ends an unquoted word, so tap#x is the word tap; inside quotes it is
    // ordinary text.
    if (at >= line.size() || line[at] == kComment) return words;
    if (line[at] == kQuote) {
      words.push_back(readQuoted(line, at));
      continue;
    }
    // A quote that does not start the word is kept as a plain character: ab"c is one word.
    Word w;
    while (at < line.size() && !isBlank(line[at]) && line[at] != kComment) w.text += line[at++];
    words.push_back(std::move(w));
  }
}

// The words of one line with the checks every command makes.
class Line {
 public:
  // Needs at least one word, since name() reads the first unchecked; addLine returns early on an
  // empty list.
  explicit Line(std::vector<Word> words) : words_(std::move(words)) {}

  const std::string& name() const { return words_[0].text; }
  const Word& word(size_t i) const {
    if (i >= words_.size())
      throw LineError{"missing argument after " + quotedInput(words_.back().text)};
    return words_[i];
  }
  // The count includes the command name, so a command with one argument expects 2. Checking it
  // before the arguments makes a surplus word the reported error rather than a bad value.
  void expectCount(size_t n) const {
    // Called only for its throw when the line is too short.
    word(n - 1);
    if (words_.size() > n) throw LineError{"unexpected " + quotedInput(words_[n].text)};
  }

  int number(size_t i, int min, int max) const {
    const Word& w = word(i);
    const std::optional<long> v = w.quoted ? std::nullopt : parseInteger(w.text);
    // The range is tested on the long, before the cast to int could lose bits.
    if (!v || *v < min || *v > max) {
      throw LineError{"bad number " + quotedInput(w.text) + " (" + std::to_string(min) + " to " +
                      std::to_string(max) + ")"};
    }
    return static_cast<int>(*v);
  }

  // Milliseconds (decimal with an optional fraction, or hexadecimal) as microseconds.
  int64_t millis(size_t i) const {
    const Word& w = word(i);
    const std::string& t = w.text;
    std::optional<double> ms;
    // Negative waits are refused without a test of their own: neither isHex nor isDecimal accepts
    // a minus sign.
    if (!w.quoted && isHex(t)) {
      if (std::optional<long> v = parseInteger(t)) ms = static_cast<double>(*v);
    } else if (!w.quoted && isDecimal(t)) {
      // isDecimal has already limited the text to digits and one point, so forms strtod would also
      // take, such as 1e5 or inf, never get here.
      ms = std::strtod(t.c_str(), nullptr);
    }
    if (!ms || *ms > kMaxWaitMillis)
      throw LineError{"bad number " + quotedInput(t) + " (milliseconds)"};
    // Rounded, not cut off, because most decimal fractions are inexact in binary; 1.5 gives 1500.
    return std::llround(*ms * kMicrosPerMilli);
  }

  int key(size_t i) const {
    const Word& w = word(i);
    const std::optional<int> code = w.quoted ? std::nullopt : pc98KeyCode(w.text);
    if (!code) throw LineError{"unknown key name " + quotedInput(w.text)};
    return *code;
  }

  // Returns the Shift-JIS form, by a reference that lives as long as this Line; callers copy it
  // into their command.
  const std::string& text(size_t i) const {
    const Word& w = word(i);
    if (!w.quoted) throw LineError{"expected a double-quoted text, found " + quotedInput(w.text)};
    return w.sjis;
  }

  // Takes quoted and bare words alike, and uses the text as written rather than its Shift-JIS
  // form. A name with a blank or a comment sign in it needs quotes.
  std::filesystem::path file(size_t i) const {
    const Word& w = word(i);
    if (w.text.empty()) throw LineError{"empty file name"};
    return std::filesystem::path(w.text);
  }

  // Index of word i among the choices, without regard to case.
  int choice(size_t i, std::initializer_list<std::string_view> choices) const {
    const Word& w = word(i);
    int n = 0;
    std::string all;
    // The choices must be lower case, as only the word is lowered. Their list is built during the
    // search, so that a failure can name them all, as in "left or right".
    for (std::string_view c : choices) {
      if (!w.quoted && lowerAscii(w.text) == c) return n;
      all += (n ? " or " : "") + std::string(c);
      ++n;
    }
    throw LineError{"expected " + all + ", found " + quotedInput(w.text)};
  }

 private:
  static bool isHex(std::string_view t) {
    // A bare 0x is too short to count as hexadecimal; it is then read as decimal and fails at the
    // x.
    return t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X');
  }
  static bool isDecimal(std::string_view t) {
    size_t at = 0, digits = 0;
    while (at < t.size() && t[at] >= '0' && t[at] <= '9') ++at, ++digits;
    if (at < t.size() && t[at] == '.') {
      ++at;
      size_t fraction = 0;
      while (at < t.size() && t[at] >= '0' && t[at] <= '9') ++at, ++fraction;
      if (fraction == 0) return false;
    }
    // Digits are needed on both sides of a point: 0.5 passes, while .5 and 5. do not.
    return digits > 0 && at == t.size();
  }
  // Decimal (with an optional minus) or 0x hexadecimal.
  static std::optional<long> parseInteger(std::string_view t) {
    bool negative = false;
    // The sign is taken off before the prefix is looked for, so -0x10 is -16.
    if (!t.empty() && t[0] == '-') {
      negative = true;
      t.remove_prefix(1);
    }
    const bool hex = isHex(t);
    if (hex) t.remove_prefix(2);
    // Nine digits, leading zeros included, bound the value: at most 999999999 in decimal or 36
    // bits in hexadecimal. A lone minus or an empty word is no number.
    if (t.empty() || t.size() > 9) return std::nullopt;
    long v = 0;
    for (char c : t) {
      const int d = hex ? hexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
      if (d < 0) return std::nullopt;
      // For 0x1F, v becomes 1 and then 1 * 16 + 15 = 31.
      v = v * (hex ? 16 : 10) + d;
    }
    return negative ? -v : v;
  }

  std::vector<Word> words_;
};

// Every command made in this file starts here, so each carries its script line; fields not set
// afterwards keep the defaults of Command.
Command at(int lineNumber, Op op) {
  Command c;
  c.line = lineNumber;
  c.op = op;
  return c;
}

Command waitFor(int lineNumber, int64_t micros) {
  Command c = at(lineNumber, Op::kWait);
  c.micros = micros;
  return c;
}

Command keyCommand(int lineNumber, Op op, int key) {
  Command c = at(lineNumber, op);
  c.key = key;
  return c;
}

Command buttonCommand(int lineNumber, int button, bool down) {
  Command c = at(lineNumber, Op::kButton);
  c.button = button;
  c.down = down;
  return c;
}

void parseDump(const Line& l, int n, std::vector<Command>& out) {
  // Must keep the order of the names passed to choice(), which returns a position in that list.
  enum { kPage, kText, kSegment, kPalette, kCells };
  const int what = l.choice(1, {"page", "text", "segment", "palette", "cells"});
  if (what == kPage) {
    l.expectCount(4);
    Command c = at(n, Op::kDumpPage);
    c.page = l.number(2, 0, kMaxPage);
    c.file = l.file(3);
    out.push_back(c);
    return;
  }
  l.expectCount(3);
  Command c = at(n, what == kText      ? Op::kDumpText
                    : what == kSegment ? Op::kDumpSegment
                    : what == kCells   ? Op::kDumpCells
                                       : Op::kDumpPalette);
  c.file = l.file(2);
  out.push_back(c);
}

void parseExpect(const Line& l, int n, std::vector<Command>& out) {
  // In the order of the names below, as in parseDump; kEnded is handled by the default case.
  enum { kText, kPixel, kByte, kEnded, kGlance };
  switch (l.choice(1, {"text", "pixel", "byte", "ended", "glance"})) {
    case kText: {
      l.expectCount(5);
      Command c = at(n, Op::kExpectText);
      // Columns and rows count from 0, so the last valid one is the size less one.
      c.x = l.number(2, 0, kTextColumns - 1);
      c.y = l.number(3, 0, kTextRows - 1);
      c.bytes = l.text(4);
      out.push_back(c);
      return;
    }
    case kPixel: {
      l.expectCount(6);
      Command c = at(n, Op::kExpectPixel);
      c.page = l.number(2, 0, kMaxPage);
      c.x = l.number(3, 0, kScreenWidth - 1);
      c.y = l.number(4, 0, kScreenHeight - 1);
      c.value = l.number(5, 0, kMaxPaletteNumber);
      out.push_back(c);
      return;
    }
    case kByte: {
      l.expectCount(4);
      Command c = at(n, Op::kExpectByte);
      c.offset = l.number(2, 0, kSegmentBytes - 1);
      c.value = l.number(3, 0, kMaxByte);
      out.push_back(c);
      return;
    }
    case kGlance: {
      l.expectCount(3);
      Command c = at(n, Op::kExpectGlance);
      c.bytes = l.text(2);
      out.push_back(c);
      return;
    }
    default:
      l.expectCount(2);
      out.push_back(at(n, Op::kExpectEnded));
      return;
  }
}

// Appends the commands of one non-empty line.
void parseLine(const Line& l, int n, std::vector<Command>& out) {
  // Command names ignore case; the message for an unknown one still quotes it as written.
  const std::string name = lowerAscii(l.name());
  if (name == "wait") {
    l.expectCount(2);
    out.push_back(waitFor(n, l.millis(1)));
  } else if (name == "press" || name == "release" || name == "tap") {
    l.expectCount(2);
    const int key = l.key(1);
    // A tap passes all three tests and becomes press, wait, release, in that order; press yields
    // only the first command and release only the last.
    if (name != "release") out.push_back(keyCommand(n, Op::kPress, key));
    if (name == "tap") out.push_back(waitFor(n, kTapMicros));
    if (name != "press") out.push_back(keyCommand(n, Op::kRelease, key));
  } else if (name == "type") {
    l.expectCount(2);
    Command c = at(n, Op::kType);
    c.bytes = l.text(1);
    out.push_back(c);
  } else if (name == "code") {
    l.expectCount(2);
    Command c = at(n, Op::kType);
    // Built with an explicit length, so that code 0 still gives one byte instead of an empty
    // string. The byte goes in raw, with no conversion to Shift-JIS.
    c.bytes = std::string(1, static_cast<char>(l.number(1, 0, kMaxByte)));
    out.push_back(c);
  } else if (name == "mouse") {
    l.expectCount(3);
    Command c = at(n, Op::kMouse);
    c.x = l.number(1, -kMouseLimit, kMouseLimit);
    c.y = l.number(2, -kMouseLimit, kMouseLimit);
    out.push_back(c);
  } else if (name == "button") {
    l.expectCount(3);
    // Buttons are numbered from 1: left is 1 and right is 2.
    const int button = l.choice(1, {"left", "right"}) + 1;
    const bool down = l.choice(2, {"down", "up"}) == 0;
    out.push_back(buttonCommand(n, button, down));
  } else if (name == "click") {
    l.expectCount(2);
    const int button = l.choice(1, {"left", "right"}) + 1;
    // One click line becomes three commands with the same line number, the wait keeping the button
    // down in between.
    out.push_back(buttonCommand(n, button, true));
    out.push_back(waitFor(n, kTapMicros));
    out.push_back(buttonCommand(n, button, false));
  } else if (name == "shot") {
    l.expectCount(2);
    Command c = at(n, Op::kShot);
    c.file = l.file(1);
    out.push_back(c);
  } else if (name == "dump") {
    parseDump(l, n, out);
  } else if (name == "expect") {
    parseExpect(l, n, out);
  } else {
    throw LineError{"unknown command " + quotedInput(l.name())};
  }
}

}  // namespace

bool writesFile(Op op) {
  switch (op) {
    case Op::kShot:
    case Op::kDumpPage:
    case Op::kDumpText:
    case Op::kDumpSegment:
    case Op::kDumpPalette:
      return true;
    default:
      return false;
  }
}

// Ops that capture or check state answer true; those that drive the program, such as waits, keys
// and typing, fall to the default.
bool runsAfterEnd(Op op) {
  switch (op) {
    case Op::kShot:
    case Op::kDumpPage:
    case Op::kDumpText:
    case Op::kDumpSegment:
    case Op::kDumpCells:
    case Op::kDumpPalette:
    case Op::kExpectText:
    case Op::kExpectPixel:
    case Op::kExpectByte:
    case Op::kExpectEnded:
    case Op::kExpectGlance:
      return true;
    default:
      return false;
  }
}

void Parser::addLine(std::string_view line) {
  // Counted before anything can return or throw, so blank, comment and wrong lines keep the later
  // numbers right.
  ++lineNumber_;
  try {
    std::vector<Word> words = splitWords(line);
    if (words.empty()) return;
    if (words[0].quoted) throw LineError{"a line must start with a command"};
    // Gathered apart from the script, so that a line which throws partway leaves none of its
    // commands behind.
    std::vector<Command> commands;
    parseLine(Line(std::move(words)), lineNumber_, commands);
    for (const Command& c : commands) script_.commands.push_back(c);
  } catch (const LineError& e) {
    // Beyond kMaxErrors wrong lines are only counted, which bounds the stored messages however bad
    // the script is.
    if (script_.errors.size() < kMaxErrors) {
      script_.errors.push_back({lineNumber_, e.message});
    } else {
      ++script_.moreErrors;
    }
  }
}

Script Parser::take() {
  script_.commands.shrinkToFit();
  return std::move(script_);
}

Script parse(std::string_view text) {
  Parser parser;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    parser.addLine(text.substr(start, end - start));
    // Steps over the newline. Text ending in one adds no empty last line, since start then equals
    // the size; without one, start passes the size and the loop ends too.
    start = end + 1;
  }
  return parser.take();
}

}  // namespace vd::script
