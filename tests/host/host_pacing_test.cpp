#include "host/host_pacing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/mouse.h"
#include "support/program_fixture.h"

namespace vd {
namespace {

// A clock that only the waits move.
struct FakeTime {
  int64_t now = 0;
  std::vector<int64_t> waits;
  HostPacing pacing{[this] { return now; }};
  HostPacing::Wait wait = [this](int64_t micros) {
    waits.push_back(micros);
    now += micros;
    return false;
  };
  void quietQueries(int n, int64_t deadline) {
    for (int i = 0; i < n; ++i) pacing.query(false, false, deadline, wait);
  }
};

TEST(HostPacing, QuietQueriesSleepUntilTheNearestDeadline) {
  struct Case {
    const char* what;
    bool busy;
    int64_t hostDeadline, machineDeadline;
    std::vector<int64_t> waits;
  };
  const int64_t none = HostPacing::kNoDeadline;
  const Case cases[] = {
      {"frame due", false, 5000, none, {5000}},
      {"time limit first", false, 5000, 3000, {3000}},
      {"nothing due", false, none, none, {HostPacing::kMaxIdleMicros}},
      {"held input never sleeps", true, 5000, none, {}},
  };
  for (const Case& c : cases) {
    FakeTime t;
    t.quietQueries(HostPacing::kQuietQueriesBeforeSleeping, c.hostDeadline);
    EXPECT_TRUE(t.waits.empty()) << c.what << ": slept before the quiet lasted";
    if (c.machineDeadline != none) t.pacing.wakeBy(c.machineDeadline);
    t.pacing.query(false, c.busy, c.hostDeadline, t.wait);
    EXPECT_EQ(t.waits, c.waits) << c.what;
  }
}

TEST(HostPacing, AnEventStartsTheQuietAgain) {
  FakeTime t;
  t.quietQueries(HostPacing::kQuietQueriesBeforeSleeping, 1000);
  t.pacing.query(true, false, 1000, t.wait);
  t.quietQueries(HostPacing::kQuietQueriesBeforeSleeping, 1000);
  EXPECT_TRUE(t.waits.empty());
}

// Events taken between queries (in a pause, or at a breathe) count as the queries' would: the
// passes after them run before a query sleeps, so a move taken there is acted on.
TEST(HostPacing, AnEventBetweenQueriesStartsTheQuietAgain) {
  struct Case {
    const char* what;
    void (*between)(FakeTime&);
  };
  const Case cases[] = {
      {"in a pause",
       [](FakeTime& t) {
         t.pacing.pause(10'000, [&t](int64_t micros) {
           t.now += micros + HostPacing::kSpinMicros;  // past the stretch spun on this clock
           return true;
         });
       }},
      {"taken at a breathe", [](FakeTime& t) { t.pacing.heard(); }},
  };
  for (const Case& c : cases) {
    FakeTime t;
    t.quietQueries(HostPacing::kQuietQueriesBeforeSleeping, t.now + 1000);
    c.between(t);
    t.quietQueries(HostPacing::kQuietQueriesBeforeSleeping, t.now + 1000);
    EXPECT_TRUE(t.waits.empty()) << c.what;
  }
}

TEST(HostPacing, APauseSleepsToItsLastStretchAndEndsAtItsDeadline) {
  int64_t now = 0;
  std::vector<int64_t> waits;
  // Each look at the clock moves it on a little, as spinning does.
  HostPacing pacing([&] { return now += 10; });
  pacing.pause(10'000, [&](int64_t micros) {
    waits.push_back(micros);
    now += micros;
    return true;  // an event ends no pause early
  });
  ASSERT_EQ(waits.size(), 1u);
  EXPECT_NEAR(waits[0], 10'000 - HostPacing::kSpinMicros, 20);
  EXPECT_GE(now, 10'000);
  EXPECT_LE(now, 10'000 + 20);
}

// A host on real time that sleeps as the window does.
class RealTimeHost : public HostPort {
 public:
  void inputQuery(Machine& m) override {
    pacing_.query(false, m.mouse.anyButtonDown(), kNever, sleep);
  }
  void pause(Machine&, int64_t micros) override { pacing_.pause(micros, sleep); }
  int64_t nowMicros() const override {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start_)
        .count();
  }
  void wakeBy(int64_t micros) override { pacing_.wakeBy(micros); }

 private:
  static constexpr int64_t kNever = HostPacing::kNoDeadline;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  HostPacing pacing_{[this] { return nowMicros(); }};
  const HostPacing::Wait sleep = [](int64_t micros) {
    std::this_thread::sleep_for(std::chrono::microseconds(micros));
    return false;
  };
};

// With the right button held the brush stamps at the pace its delay gives: SP = 100 is 101
// steps of 100 us, so 100 stamps take about a second.
TEST(HostPacing, HundredStampsAtDelayHundredTakeOneSecond) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a real-time pace: the sanitizers slow each stamp past what the delay allows";
#endif
  RealTimeHost host;
  Machine m(host);
  ProgramState p(m);
  p.paint.choose(5);
  m.mouse.moveTo(100, 100);
  m.mouse.setButton(Mouse::kRight, true);
  const auto start = std::chrono::steady_clock::now();
  for (int stamp = 0; stamp < 100; ++stamp) p.mainScreen.pass();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_NEAR(seconds, 1.01, 0.101);
}

}  // namespace
}  // namespace vd

namespace vd {
namespace {

// Waking late from one pause does not make the next one late too: a run of pauses keeps its pace.
TEST(HostPacing, PausesInARowKeepTheirPaceWhenOneEndsLate) {
  int64_t now = 0;
  const int64_t late = 2'000;
  HostPacing pacing([&] { return now; });
  const HostPacing::Wait overshooting = [&](int64_t micros) {
    now += micros + late;  // every sleep overshoots
    return false;
  };
  for (int i = 0; i < 100; ++i) pacing.pause(10'000, overshooting);
  EXPECT_LE(now, 100 * 10'000 + late);
}

}  // namespace
}  // namespace vd
