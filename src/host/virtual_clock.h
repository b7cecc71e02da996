#pragma once
#include <cstdint>

namespace vd {

// Time of a headless run: every input query advances it by kQueryMicros, a pause by its length,
// so a run gives the same result on any machine.
class VirtualClock {
 public:
  static constexpr int64_t kQueryMicros = 10;
  void query() { now_ += kQueryMicros; }
  void pause(int64_t micros) { now_ += micros; }
  int64_t now() const { return now_; }

 private:
  int64_t now_ = 0;
};

}  // namespace vd
