/*
 * Runs the program's input services by polling the host. A query gives the host its turn, lets a
 * pending STOP reach its handler, and only then reads the device. The waiting services repeat this
 * until they have their answer; fieldInput() and lineInput() go through promptedLine() to
 * editLine(), whose kRestart result brings the prompt back after a STOP. The handler may throw, so
 * state that must be restored is held by objects whose destructors do it.
 */
#include "platform/machine/machine.h"

#include <optional>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/error.h"
#include "platform/field_parse.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/sjis.h"
#include "platform/text_layer.h"

namespace vd {
namespace {

// Counted in bytes, so a double-byte character takes two.
constexpr size_t kLineMax = 255;
constexpr int64_t kMicrosPerTenth = 100000;

struct Texts {
  std::string redo = sj("初めからやり直してください");
  std::string overflow = sj("数値の桁あふれ");
};

}  // namespace

struct Machine::Devices {
  Graphics gfx;
  TextLayer text;
  Keyboard keys;
  Mouse mouse;
  Dos dos;
};

Machine::Machine(HostPort& h)
    : devices_(std::make_unique<Devices>()),
      gfx(devices_->gfx),
      text(devices_->text),
      keys(devices_->keys),
      mouse(devices_->mouse),
      dos(devices_->dos),
      host_(h) {}

// Defined here because unique_ptr needs the complete Devices type to delete it.
Machine::~Machine() = default;

void Machine::raiseStop() {
  // Only the first STOP marks: a second one while it is pending would also mark what was typed in
  // between.
  if (!stopPending_) keys.markTyped();
  stopPending_ = true;
}

void Machine::stopFromTyped() {
  if (!stopPending_) keys.unmark();
  stopPending_ = true;
}

// A STOP that finds the handler not armed stays pending and is answered by the first call after
// arming.
bool Machine::serviceStop() {
  if (!stopPending_ || !stopArmed_ || inStopHandler_ || !stopHandler_) return false;
  stopPending_ = false;
  inStopHandler_ = true;
  // A destructor, so that a jump thrown by the handler also clears the flag; left set, it would
  // block every later STOP.
  struct Leave {
    Machine& m;
    ~Leave() {
      m.inStopHandler_ = false;
      m.stopPending_ = false;  // a STOP pressed while the handler ran has been answered by it
    }
  } leave{*this};
  stopHandler_();
  return true;
}

void Machine::query() {
  // The host comes first, so a STOP it raises in this turn is answered before the device is read.
  host_.inputQuery(*this);
  serviceStop();
}

std::string Machine::inkey() {
  query();
  std::optional<uint8_t> c = keys.takeTyped();
  if (!c) return {};
  if (*c == code::kCtrlC) {
    stopFromTyped();
    serviceStop();
    return {};
  }
  return std::string(1, static_cast<char>(*c));
}

// Returns at once, without a query, when n is 0 or less. The loop has no pause of its own; its
// pace is the host's.
std::string Machine::keyWait(int n) {
  const Answering answering(answering_);
  std::string got;
  while (static_cast<int>(got.size()) < n) {
    host_.inputQuery(*this);
    if (serviceStop()) {
      got.clear();  // an interrupted wait starts again
      continue;
    }
    std::optional<uint8_t> c = keys.takeTyped();
    if (!c) continue;
    if (*c == code::kCtrlC) {
      // The next turn's serviceStop() answers it. If no handler runs, the bytes collected so far
      // are kept.
      stopFromTyped();
      continue;
    }
    got += static_cast<char>(*c);
  }
  return got;
}

uint8_t Machine::scanGroup(int number) {
  query();
  return keys.scanGroup(number);
}

int Machine::button(int n) {
  query();
  return mouse.button(n);
}

Machine::PointerPosition Machine::pointer() {
  query();
  query();
  return {mouse.x(), mouse.y()};
}

int Machine::releaseCount(int n) {
  query();
  return mouse.releaseCount(n);
}

void Machine::setTimeLimit(int tenths) {
  if (tenths <= 0) throw MachineError(err::kIllegalCall);
  timeLimit_ = tenths;
}

void Machine::setBuzzer(bool on) {
  buzzer_ = on;
  host_.buzzer(on);
}

Machine::LineResult Machine::editLine(std::string& line) {
  line.clear();
  const int limit = timeLimit_;
  // A limit of 50 tenths puts the deadline 5,000,000 microseconds ahead. With limit 0 the deadline
  // is never looked at.
  const int64_t deadline = now() + limit * kMicrosPerTenth;
  // The first byte of a double-byte character, echoed once its second byte is there; the wait
  // for that byte keeps to the time limit and the STOP event like any other.
  int lead = -1;
  for (;;) {
    if (limit > 0) host_.wakeBy(deadline);
    host_.inputQuery(*this);
    if (serviceStop()) return LineResult::kRestart;
    // Tested after STOP, which therefore wins when both fall in one turn, and before taking a
    // byte, which then stays queued.
    if (limit > 0 && now() >= deadline) return LineResult::kTimeout;
    std::optional<uint8_t> c = keys.takeTyped();
    if (!c) continue;
    if (lead >= 0) {
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(*c)};
      lead = -1;
      // Drops the pair whole: at 254 bytes it no longer fits, though a single byte still does.
      if (line.size() + 2 > kLineMax) continue;
      line.append(pair, 2);
      text.print(std::string_view(pair, 2));
      continue;
    }
    if (*c == code::kCtrlC) {
      stopFromTyped();
      continue;
    }
    if (*c == code::kReturn) return LineResult::kDone;
    if (*c == code::kBs) {
      if (line.empty()) continue;
      // Remove the last character: two bytes if it is a double-byte character.
      size_t start = 0, last = 0;
      // Walks from the start because a second byte can have the value of a lead byte, so looking
      // back from the end could misjudge it. For one single-byte and one double-byte character,
      // `last` ends at 1 and two cells are erased.
      while (start < line.size()) {
        last = start;
        start += sjis::isLead(static_cast<uint8_t>(line[start])) ? 2 : 1;
      }
      int cells = static_cast<int>(line.size() - last);
      line.erase(last);
      text.eraseBack(cells);
      continue;
    }
    if (*c < 0x20 || *c == code::kDel) continue;  // editing keys do nothing in a line
    if (line.size() >= kLineMax) continue;
    if (sjis::isLead(*c)) {
      lead = *c;
      continue;
    }
    line += static_cast<char>(*c);
    text.print(std::string_view(&line.back(), 1));
  }
}

bool Machine::promptedLine(std::string_view prompt, bool questionMark, std::string& line) {
  const Answering answering(answering_);
  // Kept locally because timeLimit_ is zeroed after each editLine(), and by an input that the STOP
  // handler itself makes.
  const int limit = timeLimit_;
  for (;;) {
    timeLimit_ = limit;  // an input restarted after STOP gets its limit again
    text.print(prompt);
    if (questionMark) text.print("? ");
    LineResult r = editLine(line);
    timeLimit_ = 0;
    if (r == LineResult::kRestart) continue;
    text.newline();
    return r == LineResult::kDone;
  }
}

bool Machine::fieldInput(std::string_view prompt, bool questionMark,
                         std::initializer_list<FieldVar> varList) {
  const std::vector<FieldVar> vars(varList);
  for (;;) {
    std::string line;
    if (!promptedLine(prompt, questionMark, line)) return false;
    FieldParse p = parseFields(line, vars);
    if (p == FieldParse::kOk) return true;
    const Texts& tx = shiftJisTexts<Texts>();
    text.print(p == FieldParse::kOverflow ? tx.overflow : tx.redo);
    text.newline();
  }
}

bool Machine::lineInput(std::string_view prompt, std::string& var) {
  // Read into a local, so `var` keeps its value on a time-out or when an exception leaves the
  // input.
  std::string line;
  if (!promptedLine(prompt, false, line)) return false;
  var = line;
  return true;
}

}  // namespace vd
