#include "host/frame_schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "platform/mouse.h"
#include "platform/text_layer.h"
#include "support/paced_host.h"

namespace vd {
namespace {

using Kind = FrameSchedule::Update::Kind;

constexpr int64_t kFrame = FrameSchedule::kFrameMicros;
constexpr int64_t kCursorHalf = Composer::kCursorHalfPeriodMicros;
// A moment inside a phase of everything that blinks, well clear of its edges.
constexpr int64_t kSettled = 10'000;

// A machine with a visible pointer, the text cursor hidden and no blinking text, and a schedule
// that has shown its first frame at kSettled.
class FrameScheduleTest : public ::testing::Test {
 protected:
  FrameScheduleTest() {
    m.gfx.startPaletteMode();
    m.mouse.start();
    m.mouse.setShape(0, 0, std::string(kPointerPatternBytes, '\xFF'));
    m.mouse.place(100, 100, true);
    m.text.setCursorVisible(false);
    EXPECT_EQ(update(kSettled).kind, Kind::kWhole) << "the first frame";
  }

  FrameSchedule::Update update(int64_t now) { return schedule.update(m, composer, *frame, now); }
  // The frames made while `update` is called every millisecond for `micros` after `from`.
  int framesOver(int64_t from, int64_t micros) {
    int n = 0;
    for (int64_t t = from; t < from + micros; t += 1'000) n += update(t).kind != Kind::kNothing;
    return n;
  }
  // The frame as a composer makes it from scratch in the phases at `now`.
  Composer::Frame fresh(int64_t now) const {
    Composer::Frame f;
    Composer().compose(m, f, FrameSchedule::blinkPhaseAt(now), Composer::cursorPhaseAt(now));
    return f;
  }

  test::PacedHost host;
  Machine m{host};
  Composer composer{true};
  std::unique_ptr<Composer::Frame> frame = std::make_unique<Composer::Frame>();
  FrameSchedule schedule;
};

TEST_F(FrameScheduleTest, AFrameIsMadeOnlyForWhatChangedOnScreen) {
  const struct {
    const char* what;
    std::function<void(Machine&)> change;
    Kind kind;
  } cases[] = {
      {"nothing", [](Machine&) {}, Kind::kNothing},
      {"the pointer stayed where it was", [](Machine& m) { m.mouse.moveTo(100, 100); },
       Kind::kNothing},
      {"the pointer moved", [](Machine& m) { m.mouse.moveTo(300, 200); }, Kind::kPointer},
      {"a pixel of the shown page", [](Machine& m) { m.gfx.page(0).setPixel(5, 5, 3); },
       Kind::kWhole},
      {"a pixel of the hidden page", [](Machine& m) { m.gfx.page(1).setPixel(5, 5, 3); },
       Kind::kNothing},
      {"a palette entry", [](Machine& m) { m.gfx.setPaletteEntry(3, 0x5A5); }, Kind::kWhole},
      {"a text cell", [](Machine& m) { m.text.setCell(2, 2, 'A'); }, Kind::kWhole},
  };
  int64_t now = kSettled;
  for (const auto& c : cases) {
    now += kFrame;
    c.change(m);
    const FrameSchedule::Update u = update(now);
    EXPECT_EQ(u.kind, c.kind) << c.what;
    // Whole or with only its pointer drawn again, the frame is what a fresh one would be.
    if (u.kind != Kind::kNothing) {
      EXPECT_TRUE(*frame == fresh(now)) << c.what;
    }
    EXPECT_FALSE(u.repaint) << c.what;
    EXPECT_EQ(update(now + kFrame).kind, Kind::kNothing) << c.what << ": shown once only";
    now += kFrame;
  }
}

TEST_F(FrameScheduleTest, ThePointerAloneRedrawsOnlyWhereItWasAndIs) {
  m.mouse.moveTo(300, 200);
  const FrameSchedule::Update u = update(kSettled + kFrame);
  ASSERT_EQ(u.kind, Kind::kPointer);
  EXPECT_LE(u.area.left, 100);
  EXPECT_LE(u.area.top, 100);
  EXPECT_GT(u.area.right, 300);
  EXPECT_GT(u.area.bottom, 200);
  EXPECT_LT(u.area.right - u.area.left, kScreenWidth) << "not the whole screen";
}

TEST_F(FrameScheduleTest, FramesComeAtMostOneAFrameApart) {
  m.text.setCell(0, 0, 'A');
  EXPECT_EQ(update(kSettled + kFrame - 1).kind, Kind::kNothing) << "too soon";
  EXPECT_EQ(schedule.nextDeadline(composer, kSettled + kFrame - 1), kSettled + kFrame)
      << "the change waits for the next frame";
  EXPECT_EQ(update(kSettled + kFrame).kind, Kind::kWhole) << "the change waited";
}

TEST_F(FrameScheduleTest, FramesFollowTheDisplaysRefreshRate) {
  const struct {
    int hertz;
    int64_t period;
  } cases[] = {{144, 1'000'000 / 144}, {75, 1'000'000 / 75}, {0, kFrame}, {-1, kFrame}};
  int64_t now = kSettled;
  for (const auto& c : cases) {
    schedule.setRefreshRate(c.hertz);
    EXPECT_EQ(schedule.periodMicros(), c.period) << c.hertz;
    now += kFrame;
    m.text.setCell(0, 0, static_cast<uint8_t>('A' + c.hertz % 20));
    ASSERT_EQ(update(now).kind, Kind::kWhole) << c.hertz << ": after a quiet spell, at once";
    m.text.setCell(0, 0, 'Z');
    EXPECT_EQ(update(now + c.period - 1).kind, Kind::kNothing) << c.hertz << ": too soon";
    EXPECT_EQ(schedule.nextDeadline(composer, now + 1), now + c.period) << c.hertz;
    EXPECT_EQ(update(now + c.period).kind, Kind::kWhole) << c.hertz << ": one refresh later";
    now += c.period;
  }
}

// Where the refresh times are known, a change made while a frame waits for its turn is shown on
// the first refresh that can still take a frame, whichever refresh the host was told of.
TEST_F(FrameScheduleTest, WithTheRefreshTimesKnownAWaitingChangeIsOnTheNextRefresh) {
  schedule.setRefreshRate(60);
  const int64_t period = schedule.periodMicros();
  const int64_t lead = FrameSchedule::kLeadMicros;
  const int64_t refresh = 1'000'000;  // a refresh; the others are whole periods away
  const struct {
    const char* what;
    int64_t toldRefresh;
  } told[] = {{"this refresh", refresh},
              {"one long before", refresh - 100 * period},
              {"one still to come", refresh + 100 * period}};
  int64_t now = 2'000'000;
  for (const auto& t : told) {
    schedule.setRefreshTime(t.toldRefresh);
    const int64_t base = refresh + (now - refresh) / period * period;  // a refresh before now
    const int64_t afterRefresh = base + 5'000;
    m.text.setCell(0, 0, 'A');
    ASSERT_EQ(update(afterRefresh).kind, Kind::kWhole) << t.what << ": after a quiet spell";
    m.text.setCell(0, 0, 'B');
    EXPECT_EQ(update(afterRefresh + 1'000).kind, Kind::kNothing) << t.what;
    const int64_t latch = base + period - lead;
    EXPECT_EQ(schedule.nextDeadline(composer, afterRefresh + 1'000), latch)
        << t.what << ": in time for the next refresh, not a period after the frame before";
    EXPECT_EQ(update(latch).kind, Kind::kWhole) << t.what;
    // A change made too late for that refresh waits for the one after it.
    m.text.setCell(0, 0, 'C');
    EXPECT_EQ(update(latch + 1).kind, Kind::kNothing) << t.what;
    EXPECT_EQ(schedule.nextDeadline(composer, latch + 1), latch + period) << t.what;
    EXPECT_EQ(update(latch + period).kind, Kind::kWhole) << t.what;
    now += 10 * period;
  }
}

TEST_F(FrameScheduleTest, WithTheRefreshTimesKnownAMovingPointerIsDrawnOnceARefresh) {
  schedule.setRefreshRate(60);
  const int64_t period = schedule.periodMicros();
  schedule.setRefreshTime(0);
  // The pointer moves every millisecond; the host wakes at each move and at each deadline.
  int frames = 0;
  int step = 0;
  for (int64_t t = 1'000'000; t < 2'000'000;
       t = std::min(t + 1'000, schedule.nextDeadline(composer, t))) {
    m.mouse.moveTo(100 + ++step % 200, 100);
    if (update(t).kind == Kind::kNothing) continue;
    ++frames;
    if (frames > 1) {
      EXPECT_EQ((t + FrameSchedule::kLeadMicros) % period, 0)
          << "frame " << frames << " at " << t << " is just in time for a refresh";
    }
  }
  // The refreshes in that second are the 61st to the 120th.
  EXPECT_EQ(frames, 61) << "one frame at once, then one a refresh";
}

TEST_F(FrameScheduleTest, TheCursorBlinksOnlyWhileItShows) {
  EXPECT_EQ(framesOver(kSettled + kFrame, 1'000'000), 0) << "cursor hidden";
  EXPECT_EQ(schedule.nextDeadline(composer, 2 * kCursorHalf + kSettled), FrameSchedule::kNoDeadline)
      << "cursor hidden: nothing will be due";

  m.text.setCursorVisible(true);
  const int64_t shown = 4 * kCursorHalf + kSettled;
  EXPECT_EQ(update(shown).kind, Kind::kWhole) << "the cursor came";
  EXPECT_EQ(schedule.nextDeadline(composer, shown), 5 * kCursorHalf) << "its next phase";
  // Over one second, one frame for each phase that came: the cursor blinks at about 2 Hz.
  EXPECT_EQ(framesOver(shown + 1'000, 1'000'000), 4) << "cursor shown";
  EXPECT_TRUE(*frame == fresh(shown + 1'000'000)) << "each frame in the phase of its time";

  m.text.setCursorVisible(false);
  EXPECT_EQ(update(12 * kCursorHalf + kSettled).kind, Kind::kWhole) << "the cursor went";
  EXPECT_EQ(framesOver(12 * kCursorHalf + kSettled + kFrame, 1'000'000), 0)
      << "cursor hidden again";
}

TEST_F(FrameScheduleTest, BlinkingTextIsShownInBothItsPhases) {
  m.text.setCell(4, 4, 'B');
  m.text.setAttribute(4, 4, attr::forColor(7) | attr::kBlink);
  const int64_t start = 2 * FrameSchedule::kBlinkMicros + kSettled;
  EXPECT_EQ(update(start).kind, Kind::kWhole);
  EXPECT_EQ(schedule.nextDeadline(composer, start), 3 * FrameSchedule::kBlinkMicros);
  EXPECT_EQ(framesOver(start + 1'000, 2'000'000), 4) << "two seconds, four phases";
}

TEST_F(FrameScheduleTest, ALostPictureIsShownWholeAgain) {
  schedule.repaint();
  EXPECT_EQ(schedule.nextDeadline(composer, kSettled + 1), kSettled + kFrame);
  const FrameSchedule::Update u = update(kSettled + kFrame);
  EXPECT_EQ(u.kind, Kind::kWhole);
  EXPECT_TRUE(u.repaint);
  EXPECT_EQ(update(kSettled + 2 * kFrame).kind, Kind::kNothing);
}

}  // namespace
}  // namespace vd
