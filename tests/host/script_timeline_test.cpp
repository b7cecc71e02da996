#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "host/headless/script.h"
#include "host/headless/script_runner.h"
#include "logic/program/program_state.h"

namespace vd {
namespace {

constexpr int64_t kDelayStepMicros = 100;  // one step of the brush and palette delays
constexpr int kHeldSeconds = 3;
constexpr double kMovesPerMilli = 2;  // a move every 0.5 ms

// A runner that counts the delays of SP + 1 steps the program pauses for.
class DelayCountingRunner : public ScriptRunner {
 public:
  DelayCountingRunner(std::string_view script, std::ostream& out, float sp)
      : ScriptRunner("t.vds", script::parse(script).commands, out),
        delay_((static_cast<int64_t>(sp) + 1) * kDelayStepMicros) {}
  void pause(Machine& m, int64_t micros) override {
    if (micros == delay_) ++delays;
    ScriptRunner::pause(m, micros);
  }
  int delays = 0;

 private:
  int64_t delay_;
};

// One input every 0.5 ms for three seconds, between `before` and `after`.
std::string heldFor3Seconds(const std::string& before, const std::string& each,
                            const std::string& after) {
  std::string s = "wait 1000\n" + before;
  const int moves = static_cast<int>(kHeldSeconds * 1000 * kMovesPerMilli);
  for (int i = 0; i < moves; ++i) {
    s += each + (i % 2 ? " 100\n" : " 200\n");
    s += "wait 0.5\n";
  }
  return s + after + "wait 1000\n";
}

// Stamps of the brush while the right button is held and the mouse moves every 0.5 ms.
int stamps(float sp) {
  std::ostringstream out;
  const std::string script =
      heldFor3Seconds("button right down\n", "mouse 300", "button right up\n");
  DelayCountingRunner runner(script, out, sp);
  Machine m(runner);
  ProgramState p(m);
  const ProgramHooks hooks{[&] {
                             m.keys.type("\r");  // ends the title at once
                             p.startup.run();
                             p.paint.choose(1);
                             p.session.setBrushDelay(sp);
                             for (;;) p.mainScreen.pass();
                           },
                           [&] { return p.seg.bytes(); },
                           {}};
  runner.run(m, hooks);
  EXPECT_EQ(out.str(), "");
  return runner.delays;
}

// Steps of the palette editor while keypad + is held and its key repeats every 0.5 ms.
int paletteSteps(float sp) {
  std::ostringstream out;
  const std::string script = heldFor3Seconds("press kp+\n", "type \"+\"\nmouse 0", "release kp+\n");
  DelayCountingRunner runner(script, out, sp);
  Machine m(runner);
  ProgramState p(m);
  const ProgramHooks hooks{[&] {
                             p.session.setBrushDelay(sp);
                             p.paletteEditor.open();
                           },
                           [&] { return p.seg.bytes(); },
                           {}};
  runner.run(m, hooks);
  EXPECT_EQ(out.str(), "");
  return runner.delays;
}

// The script is a person's timeline: while the program pauses for the brush delay, the moves
// that fall due run together at its next input query, so the delay sets the stamp rate.
TEST(ScriptTimeline, StampsPerVirtualSecondFollowTheBrushDelayAndMatchThePalettePace) {
  const double repeats = kHeldSeconds * 1000 * kMovesPerMilli;
  for (const float sp : {0.0f, 1000.0f, 3000.0f}) {
    SCOPED_TRACE(sp);
    const double delaySeconds = (sp + 1) * kDelayStepMicros / 1e6;
    const double most = kHeldSeconds / delaySeconds;  // were a pass nothing but its delay
    const int brush = stamps(sp);
    const int palette = paletteSteps(sp);
    // The input queries of a pass weigh only against the shortest delay.
    const double least = sp == 0 ? most / 4 : most * 0.95 - 1;
    EXPECT_LE(brush, most + 1);
    EXPECT_GE(brush, least);
    // The editor steps once per repeat of its key, and at most once per delay.
    EXPECT_LE(palette, std::min(most + 1, repeats));
    EXPECT_GE(palette, std::min(least, repeats));
    if (sp > 0) {
      EXPECT_NEAR(brush, palette, 1);
    }
  }
}

}  // namespace
}  // namespace vd
