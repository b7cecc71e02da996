/*
 * Decides how long a real-time host sleeps at an input query and holds pauses to their deadlines,
 * leaving the sleeping itself to the caller's wait.
 */
#include "host/host_pacing.h"

#include <algorithm>
#include <thread>

namespace vd {

void HostPacing::query(bool news, bool busy, int64_t deadline, const Wait& wait) {
  const int64_t machineDeadline = wakeBy_;
  // A wakeBy() deadline serves one query, even one that returns without sleeping.
  wakeBy_ = kNoDeadline;
  if (news || busy) {
    quietQueries_ = 0;
    return;
  }
  if (quietQueries_ < kQuietQueriesBeforeSleeping) {
    ++quietQueries_;
    return;
  }
  const int64_t now = clock_();
  const int64_t until = std::min({deadline, machineDeadline, now + kMaxIdleMicros});
  if (until > now && wait(until - now)) quietQueries_ = 0;
}

void HostPacing::pause(int64_t micros, const Wait& wait) {
  const int64_t now = clock_();
  // After a pause due at 1000, one of 500 starting at 1300 ends at 1500, not 1800.
  const int64_t end = (now - pauseEnd_ <= kCatchUpMicros ? pauseEnd_ : now) + micros;
  pauseEnd_ = end;
  for (;;) {
    const int64_t left = end - clock_();
    if (left <= 0) return;
    if (left > kSpinMicros) {
      if (wait(left - kSpinMicros)) heard();
    } else {
      std::this_thread::yield();
    }
  }
}

void HostPacing::wakeBy(int64_t at) { wakeBy_ = std::min(wakeBy_, at); }

}  // namespace vd
