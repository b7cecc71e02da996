/*
 * Carries out a script's commands while the program runs and turns the outcome into an exit
 * status. run() starts the program, whose input queries come back through inputQuery() to
 * runDueCommands(). Both loops over the commands share next_, so the one in run() goes on where
 * the timed one stopped. Failed expects and writes print a message and set a flag, while the end
 * of the script and the limits leave the program by exception.
 */
#include "host/headless/script_runner.h"

#include <cstdio>
#include <memory>

#include "host/composer.h"
#include "host/headless/echo.h"
#include "host/key_press.h"
#include "host/png_writer.h"
#include "host/termination.h"
#include "platform/error.h"
#include "platform/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/mouse.h"
#include "platform/sjis.h"

namespace vd {

using script::Command;
using script::Op;

namespace {

// A shot shows blinking text in its visible phase.
constexpr bool kShotBlinkPhase = true;

std::string quoted(const std::string& utf8) { return "\"" + utf8 + "\""; }

// Pads to four digits, so 255 reads 0x00FF. The buffer has room for five, and snprintf cuts off
// what is longer.
std::string hex4(int offset) {
  char s[8];
  std::snprintf(s, sizeof s, "0x%04X", offset);
  return s;
}

// The cell codes a Shift-JIS text occupies: a double-byte character its code and the tail.
std::vector<uint16_t> cellCodes(std::string_view text) {
  std::vector<uint16_t> codes;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<uint8_t>(text[i]);
    // A lead byte at the very end has no partner and is taken as a single-byte code.
    if (sjis::isLead(b) && i + 1 < text.size()) {
      // 0x88 0x9F becomes 0x889F and kWideTail, so two bytes of text still stand for two cells.
      codes.push_back(static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(text[++i])));
      codes.push_back(kWideTail);
    } else {
      codes.push_back(b);
    }
  }
  return codes;
}

// An expected blank also accepts a cell holding 0. Other codes must match exactly.
bool sameCell(uint16_t expected, uint16_t found) {
  if (expected == kBlankCell) return found == kBlankCell || found == 0;
  return expected == found;
}

}  // namespace

ScriptRunner::ScriptRunner(std::string name, script::CommandList commands, DeferredStream messages,
                           const RunLimits& limits)
    : name_(std::move(name)),
      commands_(std::move(commands)),
      messages_(messages),
      limits_(limits) {}

// Only builds the exception; the callers throw it. Any option but the two tested here gets the
// virtual-time wording, in whole seconds.
ScriptRunner::LimitReached ScriptRunner::limitReached(std::string_view option) const {
  std::string what;
  if (option == "--max-commands") {
    what = "limit of " + std::to_string(limits_.maxCommands) + " commands";
  } else if (option == "--max-dump-bytes") {
    what = "limit of " + std::to_string(limits_.maxDumpBytes) + " bytes of shots and dumps";
  } else {
    what = "virtual-time limit of " + std::to_string(limits_.maxVirtualMicros / 1'000'000) + " s";
  }
  return {name_ + ": stopped at the " + what + " (" + std::string(option) + ")\n"};
}

// Must follow execute(), because the size is read from the file just written. A limit of 5
// therefore throws after the sixth command has been carried out. Waits count too.
void ScriptRunner::count(const Command& c) {
  if (++commandsRun_ > limits_.maxCommands) throw limitReached("--max-commands");
  if (!script::writesFile(c.op)) return;
  std::error_code ec;
  // With the error code a missing file does not throw and simply adds nothing. A file written
  // twice is counted twice.
  const uintmax_t size = std::filesystem::file_size(c.file, ec);
  if (!ec) dumpBytes_ += size;
  if (dumpBytes_ > limits_.maxDumpBytes) throw limitReached("--max-dump-bytes");
}

void ScriptRunner::runDueCommands(Machine& m) {
  if (!started_) {
    started_ = true;
    due_ = clock_.now();  // a person starts when the program first asks for input
  }
  while (next_ < commands_.size() && due_ <= clock_.now()) {
    // next_ moves on first, so a command that throws is not repeated by the loop in run().
    const Command c = commands_[next_++];
    if (c.op == Op::kWait) {
      // Counted from the previous due time, not from the clock: with due_ at 0 and the clock at
      // 500, waits of 100 and 200 both pass in this loop and leave due_ at 300.
      due_ += c.micros;
    } else {
      execute(m, c);
    }
    count(c);
  }
  // A wait at the end of the script still has to run out before the program is stopped.
  if (next_ == commands_.size() && due_ <= clock_.now()) throw HostStop{};  // the script has ended
}

int ScriptRunner::run(Machine& machine, const ProgramHooks& program) {
  program_ = &program;
  bool programError = false;
  try {
    program.run();
    // Reached only when the program returns by itself. After a HostStop or a MachineError, `expect
    // ended` fails.
    ended_ = true;
  } catch (const HostStop&) {
  } catch (const LimitReached& limit) {
    messages_ << limit.message;
    return kExitTimeLimit;
  } catch (const MachineError& e) {
    messages_ << name_ << ": the program stopped with error " << e.number << "\n";
    programError = true;
  }
  try {
    // Due times play no part any more: commands that need a running program are skipped uncounted,
    // and the rest run back to back.
    while (next_ < commands_.size()) {
      const Command c = commands_[next_++];
      if (!script::runsAfterEnd(c.op)) continue;
      execute(machine, c);
      count(c);
    }
  } catch (const LimitReached& limit) {
    messages_ << limit.message;
    return kExitTimeLimit;
  }
  // The order ranks the outcomes: a program error hides a failed write, which hides a failed
  // expect.
  if (programError) return kExitProgramError;
  if (writeFailed_) return kExitBadScript;
  return expectFailed_ ? kExitExpectFailed : kExitOk;
}

void ScriptRunner::execute(Machine& m, const Command& c) {
  switch (c.op) {
    // runDueCommands handles waits itself by moving the due time.
    case Op::kWait:
      break;
    case Op::kPress:
      // No host text input follows a scripted press, so the press has to type its own character.
      pressKey(m, c.key, false, Printables::kFromKeyPress);
      break;
    case Op::kRelease:
      m.keys.setKey(c.key, false);
      break;
    case Op::kType:
      m.keys.typeText(c.bytes);
      break;
    case Op::kMouse:
      m.mouse.moveTo(c.x, c.y);
      break;
    case Op::kButton:
      m.mouse.setButton(c.button, c.down);
      break;
    case Op::kShot: {
      auto frame = std::make_unique<Composer::Frame>();
      Composer().compose(m, *frame, kShotBlinkPhase);
      wrote(c, writePng(c.file, *frame));
      break;
    }
    case Op::kDumpPage:
      wrote(c, writePgm(c.file, m.gfx.page(c.page)));
      break;
    case Op::kDumpText:
      wrote(c, writeFile(c.file, textDump(m.text)));
      break;
    case Op::kDumpSegment: {
      const std::span<const uint8_t> seg = program_->segment();
      wrote(c, writeFile(c.file, {reinterpret_cast<const char*>(seg.data()), seg.size()}));
      break;
    }
    case Op::kDumpCells:
      wrote(c, writeFile(c.file, program_->cells ? program_->cells() : std::string()));
      break;
    case Op::kDumpPalette:
      wrote(c, writeFile(c.file, paletteDump(m.gfx, program_->paletteLevels)));
      break;
    case Op::kExpectText:
      expectText(m.text, c);
      break;
    case Op::kExpectPixel: {
      const int found = m.gfx.page(c.page).pixel(c.x, c.y);
      if (found != c.value) {
        const std::string where = "pixel (" + std::to_string(c.x) + ", " + std::to_string(c.y) +
                                  ") of page " + std::to_string(c.page);
        fail(c, where + " = " + std::to_string(c.value), std::to_string(found));
      }
      break;
    }
    case Op::kExpectByte: {
      const int found = program_->segment()[c.offset];
      if (found != c.value) {
        fail(c, "byte " + hex4(c.offset) + " = " + std::to_string(c.value), std::to_string(found));
      }
      break;
    }
    case Op::kExpectEnded:
      if (!ended_) fail(c, "the program to have ended", "it still running");
      break;
    case Op::kExpectGlance: {
      const std::string expected = sjis::toUtf8(c.bytes);
      const std::string found = program_->glance ? program_->glance().line : "";
      if (found != expected) fail(c, "glance " + quoted(expected), quoted(found));
      break;
    }
  }
}

// The cells from (column, row) on, in reading order, hold the text.
void ScriptRunner::expectText(const TextLayer& text, const Command& c) {
  const std::vector<uint16_t> codes = cellCodes(c.bytes);
  // Numbers the cells in reading order, so a text can run on into the next row: with 80 columns,
  // the third cell of a text at (78, 2) is number 240, column 0 of row 3.
  const int first = c.y * kTextColumns + c.x;
  // A text that would run past the last cell fails here, before a cell outside the screen is read.
  bool same = first + static_cast<int>(codes.size()) <= kTextColumns * kTextRows;
  for (size_t i = 0; same && i < codes.size(); ++i) {
    const int at = first + static_cast<int>(i);
    same = sameCell(codes[i], text.cell(at % kTextColumns, at / kTextColumns));
  }
  if (same) return;
  const std::string where = " at (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
  fail(c, quoted(sjis::toUtf8(c.bytes)) + where,
       quoted(cellsAsUtf8(text, c.x, c.y, static_cast<int>(codes.size()))));
}

// Does not throw, so the script goes on and one run can report several mismatches.
void ScriptRunner::fail(const Command& c, const std::string& expected, const std::string& found) {
  messages_ << name_ << ":" << c.line << ": expected " << expected << ", found " << found << "\n";
  expectFailed_ = true;
}

void ScriptRunner::wrote(const Command& c, bool ok) {
  if (ok) return;
  messages_ << name_ << ":" << c.line << ": cannot write " << echo(c.file.string()) << "\n";
  writeFailed_ = true;
}

}  // namespace vd
