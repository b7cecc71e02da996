#pragma once
#include <cstdint>
#include <functional>
#include <limits>

namespace vd {

// When a real-time host sleeps. The program polls its input in a loop; once a few queries in a
// row found no host event while nothing is held and nothing typed waits, a query sleeps until
// the next host event or the next deadline: the one the host gives (a frame or blink phase due),
// the one the machine set with wakeBy(), and at most kMaxIdleMicros. A host counts as busy what
// the program must take at once (typed characters waiting); a held key or button alone is not,
// since nothing the program does with it changes without a host event or a deadline. A pause is
// a deadline: the waits inside it end there, whatever came in meanwhile.
class HostPacing {
 public:
  // Waits up to `micros` for a host event, taking in what comes; true if anything did.
  using Wait = std::function<bool(int64_t micros)>;
  using Clock = std::function<int64_t()>;

  static constexpr int kQuietQueriesBeforeSleeping = 20;
  // Only a bound: every deadline the program has is given, and a termination signal ends a
  // wait by itself, so an idle window wakes about once a second.
  static constexpr int64_t kMaxIdleMicros = 1'000'000;
  // The last stretch of a pause is spun: sleeps end late by up to a scheduler tick.
  static constexpr int64_t kSpinMicros = 1'000;
  static constexpr int64_t kNoDeadline = std::numeric_limits<int64_t>::max();
  // A pause that starts this soon after the last one's deadline counts from that deadline, so
  // that waking late from one, or the work between two (a stamp, a frame shown), does not make a
  // run of pauses (the brush delay) lose its pace. About a frame: a longer gap is a new start.
  static constexpr int64_t kCatchUpMicros = 16'000;

  explicit HostPacing(Clock clock) : clock_(std::move(clock)) {}

  // At an input query, after the host took its events: `news` whether any came, `busy` whether
  // the machine has input it acts on at every pass. May sleep in `wait` until `deadline` at the
  // latest.
  void query(bool news, bool busy, int64_t deadline, const Wait& wait);
  // A pause of `micros`, ending at its deadline, spent in `wait`. What comes in meanwhile starts
  // the quiet again, as at a query.
  void pause(int64_t micros, const Wait& wait);
  // The host took events outside a query (between two): the quiet starts again, so that the
  // program's next passes act on them (a stamp where a move put the pointer) before a query sleeps.
  void heard() { quietQueries_ = 0; }
  // The machine needs an input query no later than `at` (a time limit running out).
  void wakeBy(int64_t at);

 private:
  Clock clock_;
  int quietQueries_ = 0;
  int64_t wakeBy_ = kNoDeadline;
  int64_t pauseEnd_ = std::numeric_limits<int64_t>::min() / 2;  // the last pause's deadline
};

}  // namespace vd
