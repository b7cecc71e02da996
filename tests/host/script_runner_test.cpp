/*
 * Runs whole scripts against small fake programs and checks the exit status, the messages and what
 * the program saw. Script commands take effect when the program queries its input, on a virtual
 * clock that queries and pauses move forward, so the times can be compared exactly. When the
 * script ends first the program is stopped, and when the program ends first the remaining expects
 * and dumps work on its final state. Other tests cover the limits on time, commands, dump bytes
 * and script size, and a message stream that is created only on demand.
 */
#include "host/headless/script_runner.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/work_segment.h"
#include "host/headless/run_script.h"
#include "platform/error.h"
#include "platform/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/mouse.h"
#include "platform/sjis.h"
#include "support/temp_folder.h"

namespace vd {
namespace {

namespace fs = std::filesystem;

using Body = std::function<void(Machine&)>;

// Runs scripts against small fake programs: a body that polls the machine like the painter does,
// a work segment and palette levels of the fixture's own.
class ScriptRunnerTest : public ::testing::Test {
 protected:
  // Wraps the body in the hooks a run needs and returns the exit status. The hooks refer to body
  // and to the fixture's segment without copying them, so a test can fill the segment before the
  // run and find its bytes in expects and dumps.
  int run(std::string_view script, const Body& body, RunLimits limits = {}) {
    const ProgramMaker make = [&](Machine& m) {
      return ProgramHooks{[&body, &m] { body(m); },
                          [this] { return std::span<const uint8_t>(segment); },
                          [](int e, int& r, int& g, int& b) {
                            // Each entry gets levels that can be worked out from its number, so
                            // that a palette dump can be checked: entry 15 gives 15, 240 and 255.
                            r = e;
                            g = 16 * e;
                            b = 255;
                          }};
    };
    return runScriptText("t.vds", script, {}, make, messages, limits);
  }

  // A folder of the test's own for dumps.
  fs::path folder() {
    // Made on first use, so tests that write no files create no folder.
    if (!dir_) dir_ = std::make_unique<test::TempFolder>("veldran-runner");
    return dir_->path();
  }
  // The lines of a text, each ended by a line feed.
  static std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  static std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::array<uint8_t, kSegmentBytes> segment{};
  // Collects the output of all runs in one test. A test that checks several runs separately has to
  // clear it in between.
  std::ostringstream messages;

 private:
  std::unique_ptr<test::TempFolder> dir_;  // removed with the test
};

// Polls the typed-key query until the host stops it.
void pollForever(Machine& m) {
  // The loop has no exit of its own, so a run with this body can end only from inside the query.
  for (;;) m.inkey();
}

// Ends through its "quit sequence" when it reads q.
void quitOnQ(Machine& m) {
  // Returns normally after the q, which lets a test look at the part of a script that runs once
  // the program is over.
  while (m.inkey() != "q") {
  }
}

TEST_F(ScriptRunnerTest, CommandsRunAtInputQueriesOnTheVirtualClock) {
  std::vector<std::pair<int64_t, std::string>> seen;
  const int status = run("type \"a\"\nwait 5\ntype \"b\"\nwait 1\n", [&](Machine& m) {
    for (;;) {
      const std::string k = m.inkey();
      if (!k.empty()) seen.emplace_back(m.now(), k);
    }
  });
  EXPECT_EQ(status, kExitOk);
  ASSERT_EQ(seen.size(), 2u);
  // The first commands run at the first query (clock 0), which then takes 10 us.
  EXPECT_EQ(seen[0], std::make_pair(int64_t{10}, std::string("a")));
  // The 5 ms wait counts from clock 0, so "b" falls due at 5000, and the query that starts then
  // returns at 5010.
  EXPECT_EQ(seen[1], std::make_pair(int64_t{5010}, std::string("b")));
  EXPECT_EQ(messages.str(), "");
}

TEST_F(ScriptRunnerTest, PausesAdvanceTheClock) {
  int queries = 0;
  run("wait 2500\n", [&](Machine& m) {
    for (;;) {
      m.pause(1'000'000);
      // Counted before the query, because the last query does not return: the run ends inside it.
      ++queries;
      m.inkey();
    }
  });
  // Queries at 1 s (the wait starts), 2 s, 3 s, and at 4 s the script has ended.
  EXPECT_EQ(queries, 4);
}

// Unlike pressKey in the host's key feed, a script's press types letters by itself, as no text
// input accompanies it. The expected string follows the script line by line: Shift+A, plain A, the
// text of f1, Ctrl+L as 0x0C, A with KANA down, and RETURN.
TEST_F(ScriptRunnerTest, PressTypesWithTheModifiersHeld) {
  std::string typed;
  const char* script =
      "press SHIFT\npress A\nrelease A\nrelease SHIFT\n"
      "press A\nrelease A\n"
      "press f1\nrelease f1\n"
      "press CTRL\npress L\nrelease L\nrelease CTRL\n"
      "press KANA\npress A\nrelease A\nrelease KANA\n"
      "press RETURN\nwait 1\n";
  run(script, [&](Machine& m) {
    m.text.setFunctionKeyText(1, "xy");
    for (;;) typed += m.inkey();
  });
  EXPECT_EQ(typed, "Aaxy\x0C" + sj("ﾁ") + "\r");
}

TEST_F(ScriptRunnerTest, KeysStayDownUntilReleased) {
  std::vector<std::pair<int64_t, uint8_t>> changes;
  run("press SHIFT\nwait 1\nrelease SHIFT\nwait 1\ntap X\n", [&](Machine& m) {
    // A group with no key held reads 0xFF, so starting from that value logs only real changes.
    // Holding SHIFT clears one bit and gives 0xBF. The tap of X belongs to another group and adds
    // no entry.
    uint8_t last = 0xFF;
    for (;;) {
      const uint8_t g = m.scanGroup(group::kModifiers);
      if (g != last) changes.emplace_back(m.now(), g);
      last = g;
    }
  });
  ASSERT_EQ(changes.size(), 2u);
  // The scan runs script commands and takes 10 us, just as the typed-key query does: the press at
  // 0 shows at 10, and the release at 1000 shows at 1010.
  EXPECT_EQ(changes[0], std::make_pair(int64_t{10}, uint8_t{0xBF}));
  EXPECT_EQ(changes[1], std::make_pair(int64_t{1010}, uint8_t{0xFF}));
}

TEST_F(ScriptRunnerTest, StopAndCtrlCRaiseTheStopEventInsteadOfTyping) {
  int stops = 0;
  std::string typed;
  run("press STOP\nwait 1\nrelease STOP\npress CTRL\npress C\nwait 1\nrelease C\nrelease CTRL\n"
      "press C\nwait 1\n",
      [&](Machine& m) {
        // The handler is set and armed before the first query, since the script presses STOP
        // during that query.
        m.setStopHandler([&] { ++stops; });
        m.armStop(true);
        for (;;) typed += m.inkey();
      });
  // STOP and CTRL+C each call the handler once and type nothing. The last C comes after CTRL was
  // released, so it is typed as a plain letter.
  EXPECT_EQ(stops, 2);
  EXPECT_EQ(typed, "c");
}

TEST_F(ScriptRunnerTest, TypeAndCodeFillTheQueueOnly) {
  std::string typed;
  bool anyKeyDown = false;
  run("type \"A漢\"\ncode 13\ncode 0xF8\nwait 1\n", [&](Machine& m) {
    for (;;) {
      typed += m.inkey();
      // Any reading other than 0xFF means a key is held, which type and code must never cause.
      for (int g = group::kFirst; g <= group::kBsToIns; ++g) anyKeyDown |= m.scanGroup(g) != 0xFF;
    }
  });
  EXPECT_EQ(typed, "A" + sj("漢") + "\r\xF8");
  EXPECT_FALSE(anyKeyDown);
}

TEST_F(ScriptRunnerTest, MouseStaysInItsRangeAndClickHoldsTheButton) {
  struct Sample {
    int64_t t;
    int x, y, left, right;
  };
  std::vector<Sample> log;
  int releases = 0;
  run("mouse 500 -3\nwait 1\nmouse 50 60\nclick left\nbutton right down\nwait 1\n"
      "button right up\nwait 1\n",
      [&](Machine& m) {
        // The range is set before the first query, in which the script makes its first move: 500
        // is then held to 100, and -3 to 10.
        m.mouse.start();
        m.mouse.setRange(10, 10, 100, 100);
        for (;;) {
          m.inkey();  // one query, then a consistent look at the mouse
          const Mouse& mouse = m.mouse;
          const Sample s{m.now(), mouse.x(), mouse.y(), mouse.button(1), mouse.button(2)};
          // Only changes are logged, which leaves four entries: the limited position, the move
          // together with left down, left up together with right down, and right up. Commands with
          // no wait between them show up in the same entry.
          if (log.empty() || s.x != log.back().x || s.y != log.back().y ||
              s.left != log.back().left || s.right != log.back().right) {
            log.push_back(s);
          }
          // The count is added on every turn, and many turns follow the release, so the total of 1
          // also shows that reading the count clears it.
          releases += m.mouse.releaseCount(1);
        }
      });
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].x, 100);
  EXPECT_EQ(log[0].y, 10);
  EXPECT_EQ(log[1].x, 50);
  EXPECT_EQ(log[1].y, 60);
  EXPECT_EQ(log[1].left, 1);
  EXPECT_EQ(log[2].left, 0);
  EXPECT_EQ(log[2].right, 1);
  EXPECT_EQ(log[2].t - log[1].t, 30000);
  EXPECT_EQ(log[3].right, 0);
  EXPECT_EQ(releases, 1);
}

TEST_F(ScriptRunnerTest, ScriptEndStopsTheProgram) {
  EXPECT_EQ(run("wait 10\n", pollForever), kExitOk);
  // A program that is still polling when the script reaches expect ended makes that line fail. The
  // run before it wrote no message, so the text below comes from this one alone.
  EXPECT_EQ(run("wait 10\nexpect ended\n", pollForever), kExitExpectFailed);
  EXPECT_EQ(messages.str(),
            "t.vds:2: expected the program to have ended, found it still running\n");
}

TEST_F(ScriptRunnerTest, AfterTheProgramEndsOnlyDumpsAndExpectsRun) {
  segment[0x10] = 7;
  const fs::path out = folder() / "after.txt";
  const std::string script =
      "type \"q\"\nwait 100\ntype \"x\"\nexpect ended\nexpect byte 0x10 7\n"
      "expect byte 0x10 8\ndump text \"" +
      out.string() + "\"\nwait 5\n";
  EXPECT_EQ(run(script, quitOnQ), kExitExpectFailed);
  EXPECT_EQ(messages.str(), "t.vds:6: expected byte 0x0010 = 8, found 7\n");
  EXPECT_TRUE(fs::exists(out));
}

TEST_F(ScriptRunnerTest, ErrorOutsideAFileOperationGivesStatus3) {
  const int status = run("wait 1\nexpect ended\n", [](Machine& m) {
    m.inkey();
    throw MachineError(err::kIllegalCall);
  });
  EXPECT_EQ(status, kExitProgramError);
  EXPECT_NE(messages.str().find("t.vds: the program stopped with error 5\n"), std::string::npos);
  EXPECT_NE(messages.str().find("t.vds:2: expected the program"), std::string::npos);
}

TEST_F(ScriptRunnerTest, AWrongScriptRunsNothing) {
  bool ran = false;
  // The script is parsed in full before the program starts, so both wrong lines are reported and
  // the body never runs.
  EXPECT_EQ(run("wait 1\npress NOKEY\nwait x\n", [&](Machine&) { ran = true; }), kExitBadScript);
  EXPECT_FALSE(ran);
  EXPECT_EQ(messages.str(),
            "t.vds:2: unknown key name 'NOKEY'\nt.vds:3: bad number 'x' (milliseconds)\n");
}

TEST_F(ScriptRunnerTest, ExpectTextComparesCells) {
  // A two-byte character covers two columns, so "AB漢" fills columns 3 to 6. The message quotes as
  // many cells as the expected text needs, which is why "AC" is answered with "AB" only. At column
  // 79 a single cell is left, so one blank is quoted for two expected characters.
  const int status =
      run("wait 1\n"
          "expect text 3 4 \"AB漢\"\n"
          "expect text 3 4 \"AB漢  \"\n"  // the cells after it are blank
          "expect text 3 4 \"AC\"\n"
          "expect text 79 24 \"AB\"\n",  // runs off the screen
          [](Machine& m) {
            m.text.locate(3, 4);
            m.text.print(sj("AB漢"));
            pollForever(m);
          });
  EXPECT_EQ(status, kExitExpectFailed);
  EXPECT_EQ(messages.str(),
            "t.vds:4: expected \"AC\" at (3, 4), found \"AB\"\n"
            "t.vds:5: expected \"AB\" at (79, 24), found \" \"\n");
}

TEST_F(ScriptRunnerTest, ExpectPixel) {
  const int status = run("wait 1\nexpect pixel 1 5 6 9\nexpect pixel 0 5 6 9\n", [](Machine& m) {
    // Only page 1 is drawn on, so the same position on page 0 must still read 0.
    m.gfx.page(1).setPixel(5, 6, 9);
    pollForever(m);
  });
  EXPECT_EQ(status, kExitExpectFailed);
  EXPECT_EQ(messages.str(), "t.vds:3: expected pixel (5, 6) of page 0 = 9, found 0\n");
}

TEST_F(ScriptRunnerTest, Dumps) {
  const fs::path dir = folder();
  segment[0] = 0x12;
  segment[kSegmentBytes - 1] = 0x34;
  // Finishes a dump command: a blank, the quoted path and a line feed.
  const auto q = [&](const char* name) { return " \"" + (dir / name).string() + "\"\n"; };
  const std::string script = "wait 1\ndump text" + q("text.txt") + "dump palette" +
                             q("palette.txt") + "dump page 1" + q("page.pgm") + "dump segment" +
                             q("segment.bin") + "shot" + q("shot.png");
  const int status = run(script, [](Machine& m) {
    m.text.clearAll();
    m.text.locate(0, 2);
    m.text.print(sj("漢a"));
    m.gfx.startPaletteMode();
    m.gfx.setPaletteEntry(2, 0xA5F);
    m.gfx.page(1).setPixel(1, 0, 15);
    pollForever(m);
  });
  EXPECT_EQ(status, kExitOk) << messages.str();

  const std::vector<std::string> text = lines(read(dir / "text.txt"));
  ASSERT_EQ(text.size(), size_t{kTextRows});
  for (int r = 0; r < kTextRows; ++r) {
    // Row 2 uses three columns, two for the wide character and one for the letter, so 77 blanks
    // follow. In the UTF-8 file the wide character appears once, not once per column.
    const std::string expected =
        r == 2 ? "漢a" + std::string(kTextColumns - 3, ' ') : std::string(kTextColumns, ' ');
    EXPECT_EQ(text[r], expected) << "row " << r;
  }

  // Each line holds the entry's number, its three hex digits and the three levels from the
  // fixture's hook. Entry 2 shows the value set by the program, the others those that palette mode
  // starts with.
  const std::vector<std::string> palette = lines(read(dir / "palette.txt"));
  ASSERT_EQ(palette.size(), 16u);
  EXPECT_EQ(palette[0], "0 000 0 0 255");
  EXPECT_EQ(palette[1], "1 00F 1 16 255");
  EXPECT_EQ(palette[2], "2 A5F 2 32 255");
  EXPECT_EQ(palette[15], "15 AAA 15 240 255");

  const std::string header = "P5\n640 400\n15\n";
  const std::string page = read(dir / "page.pgm");
  // The header is followed by one byte per pixel holding the colour number, with 15 as the
  // maximum. Pixel (1, 0) is therefore the second byte after the header.
  ASSERT_EQ(page.size(), header.size() + kScreenWidth * kScreenHeight);
  EXPECT_EQ(page.substr(0, header.size()), header);
  EXPECT_EQ(page[header.size()], 0);
  EXPECT_EQ(page[header.size() + 1], 15);

  const std::string seg = read(dir / "segment.bin");
  ASSERT_EQ(seg.size(), size_t{kSegmentBytes});
  EXPECT_EQ(seg.front(), 0x12);
  EXPECT_EQ(seg.back(), 0x34);

  // The PNG signature starts with a non-ASCII byte, so the letters are looked for from position 1.
  EXPECT_EQ(read(dir / "shot.png").substr(1, 3), "PNG");
}

TEST_F(ScriptRunnerTest, ADumpThatCannotBeWrittenIsReported) {
  const fs::path file = folder() / "missing" / "t.txt";
  // A failed write gives the same status as a wrong script, although this one parsed without
  // errors.
  EXPECT_EQ(run("dump text \"" + file.string() + "\"\n", pollForever), kExitBadScript);
  EXPECT_EQ(messages.str(), "t.vds:1: cannot write " + file.string() + "\n");
}

TEST_F(ScriptRunnerTest, AMissingScriptFile) {
  // Throws if it is ever called, so the test also fails if a program is made for a script that
  // could not be read.
  const ProgramMaker never = [](Machine&) -> ProgramHooks { throw std::logic_error("ran"); };
  const fs::path file = folder() / "none.vds";
  EXPECT_EQ(runScriptFile(file, {}, never, messages), kExitBadScript);
  EXPECT_EQ(messages.str(), file.string() + ": cannot read the script\n");
}

// A folder opens as a stream that reads as nothing; it must not pass as an empty script.
TEST_F(ScriptRunnerTest, AFolderIsNoScript) {
  const ProgramMaker never = [](Machine&) -> ProgramHooks { throw std::logic_error("ran"); };
  EXPECT_EQ(runScriptFile(folder(), {}, never, messages), kExitBadScript);
  EXPECT_EQ(messages.str(), folder().string() + ": cannot read the script\n");
}

TEST_F(ScriptRunnerTest, VirtualTimeStopsAtItsLimit) {
  // The braces set only the first limit, in microseconds; the others keep their defaults.
  EXPECT_EQ(run("wait 1000000000\ntype \"a\"\n", pollForever, {2'000'000}), kExitTimeLimit);
  EXPECT_EQ(messages.str(),
            "t.vds: stopped at the virtual-time limit of 2 s (--max-virtual-time)\n");
  messages.str("");
  // A program that only pauses reaches the limit too.
  const auto pauses = [](Machine& m) {
    m.inkey();
    for (;;) m.pause(100'000);
  };
  // This body queries once and then only pauses, so the time limit has to take effect in the pause
  // as well.
  EXPECT_EQ(run("wait 5000\n", pauses, {2'000'000}), kExitTimeLimit);
  // One second of script stays below the two-second limit, so the run ends normally.
  EXPECT_EQ(run("wait 1000\n", pollForever, {2'000'000}), kExitOk);
}

// Commands that take no virtual time are bounded too: a script of nothing but dumps ends at the
// limit of commands or of bytes written, with the same status as at the time limit.
TEST_F(ScriptRunnerTest, CommandsAndDumpBytesStopAtTheirLimits) {
  std::string dumps;
  // All 40 dumps go to the same file, yet each one counts in full towards the commands and the
  // bytes, whatever ends up on disk.
  for (int i = 0; i < 40; ++i) dumps += "dump segment \"" + (folder() / "s.bin").string() + "\"\n";
  struct Case {
    const char* what;
    RunLimits limits;
    std::string message;
  };
  const uint64_t segmentBytes = segment.size();
  const std::vector<Case> cases = {
      {"commands",
       {kDefaultMaxVirtualMicros, 10, kDefaultMaxDumpBytes},
       "t.vds: stopped at the limit of 10 commands (--max-commands)\n"},
      {"bytes",
       {kDefaultMaxVirtualMicros, kDefaultMaxCommands, 3 * segmentBytes},
       "t.vds: stopped at the limit of " + std::to_string(3 * segmentBytes) +
           " bytes of shots and dumps (--max-dump-bytes)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages.str("");
    EXPECT_EQ(run(dumps, pollForever, c.limits), kExitTimeLimit);
    EXPECT_EQ(messages.str(), c.message);
  }
  // Also after the program has ended, where the dumps run on its final state.
  messages.str("");
  EXPECT_EQ(run(dumps, [](Machine&) {}, {kDefaultMaxVirtualMicros, 10, kDefaultMaxDumpBytes}),
            kExitTimeLimit);
  EXPECT_EQ(messages.str(), cases[0].message);
  messages.str("");
  // Under the default limits the same 40 dumps run through, so it was the lowered limits that
  // stopped the runs above.
  EXPECT_EQ(run(dumps, pollForever), kExitOk);
}

// Commands that fall due during a pause run together at the next query, in order; a wait counts
// from when the command before it fell due, not from when the runner reached it.
TEST_F(ScriptRunnerTest, CommandsThatFellDueDuringAPauseRunTogether) {
  std::vector<std::pair<int64_t, std::string>> seen;
  const auto body = [&](Machine& m) {
    m.mouse.start();
    m.inkey();
    m.pause(10'000);
    for (;;) {
      const std::string k = m.inkey();
      if (!k.empty()) seen.emplace_back(m.now(), k + std::to_string(m.mouse.x()));
    }
  };
  run("wait 1\ntype \"a\"\nmouse 5 0\nwait 1\nmouse 7 0\ntype \"b\"\nwait 20\n", body);
  // At 10 ms (the pause's end) "a", both moves and "b" had fallen due: the last position wins.
  ASSERT_EQ(seen.size(), 2u);
  // The first query takes 10 us and the pause lasts until 10010, so the next query returns at
  // 10020. By then the mouse has made both moves and stands at 7.
  EXPECT_EQ(seen[0], std::make_pair(int64_t{10'020}, std::string("a7")));
  // A query returns one key at a time, so "b" stays in the queue until the next one, 10 us later.
  EXPECT_EQ(seen[1], std::make_pair(int64_t{10'030}, std::string("b7")));
}

// Up to 16 MB a script is read (here as comments); past it, or from a device that never ends, it
// is refused without running.
TEST_F(ScriptRunnerTest, AScriptLargerThan16MbIsRefused) {
  bool ran = false;
  const ProgramMaker ends = [&](Machine&) {
    return ProgramHooks{
        [&] { ran = true; }, [this] { return std::span<const uint8_t>(segment); }, {}};
  };
  const fs::path file = folder() / "big.vds";
  {
    // Each line is 1023 characters and a line feed, 1024 bytes, so the loop writes exactly the
    // largest size allowed. The block closes the stream, which puts all of it on disk before the
    // script is read.
    std::ofstream out(file, std::ios::binary);
    const std::string line(1023, '#');
    for (uint64_t i = 0; i < kMaxScriptBytes / 1024; ++i) out << line << '\n';
  }
  EXPECT_EQ(runScriptFile(file, {}, ends, messages), kExitOk);
  EXPECT_TRUE(ran);
  // One more byte takes the file past the limit. The temporary stream closes at the end of this
  // statement, before the next run reads the file.
  std::ofstream(file, std::ios::binary | std::ios::app) << "#";
  ran = false;
  EXPECT_EQ(runScriptFile(file, {}, ends, messages), kExitBadScript);
  EXPECT_EQ(runScriptFile("/dev/zero", {}, ends, messages), kExitBadScript);
  EXPECT_FALSE(ran);
  EXPECT_EQ(messages.str(), file.string() + ": the script is larger than 16 MB\n" +
                                "/dev/zero: the script is larger than 16 MB\n");
}

// Messages reached through a function at the first message: made only once there is one.
std::ostringstream deferredMessages;
// These outlive a single run, so each case has to reset both the counter and the stream.
int deferredMade = 0;
std::ostream& makeDeferred() {
  ++deferredMade;
  return deferredMessages;
}

TEST_F(ScriptRunnerTest, AQuietRunNeverMakesItsMessageStream) {
  const ProgramMaker ends = [this](Machine& m) {
    return ProgramHooks{
        [&m] { m.inkey(); }, [this] { return std::span<const uint8_t>(segment); }, {}};
  };
  struct Case {
    std::string script;
    int status;
    std::string said;
  };
  // The cases cover a run with nothing to say, a script refused before it starts and an
  // expectation that fails during the run. In the first, expect ended holds because the body
  // returns after one query.
  const Case cases[] = {
      {"wait 10\nexpect ended\n", kExitOk, ""},
      {"wait 10\nbogus\n", kExitBadScript, "t.vds:2: unknown command 'bogus'\n"},
      {"wait 10\nexpect text 0 0 \"A\"\n", kExitExpectFailed,
       "t.vds:2: expected \"A\" at (0, 0), found \" \"\n"},
  };
  for (const Case& c : cases) {
    deferredMade = 0;
    deferredMessages.str("");
    EXPECT_EQ(runScriptText("t.vds", c.script, {}, ends, DeferredStream(makeDeferred)), c.status)
        << c.script;
    EXPECT_EQ(deferredMessages.str(), c.said);
    // The function must not be called at all without a message, and must be called exactly once
    // when there is one.
    EXPECT_EQ(deferredMade, c.said.empty() ? 0 : 1) << c.script;
  }
}

}  // namespace
}  // namespace vd
