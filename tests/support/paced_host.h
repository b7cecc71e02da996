#pragma once
#include <climits>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/virtual_clock.h"
#include "platform/host_port.h"
#include "platform/keyboard.h"
#include "platform/machine/machine.h"

namespace vd::test {

// The program asked for more input than the answers give.
struct InputRanOut {};

// How a PacedHost gives its answers.
struct Pacing {
  static constexpr long kNever = LONG_MAX;
  // An answer is typed at the emptyQueries-th input query in a row that finds the typed-key
  // queue empty, so that a prompt that discards typed-ahead keys still sees it.
  int emptyQueries = 1;
  // With no answer left, the empty query after giveUpAfter of them in a row throws InputRanOut.
  long giveUpAfter = kNever;
};

// The host of tests, fuzz targets and benchmarks: time on a virtual clock, answers typed one at
// a time as the program asks for input, never while STOP waits for its handler. The keys an answer
// holds stay down until the next answer comes. Without a machine attached it only keeps time.
class PacedHost : public HostPort {
 public:
  PacedHost() = default;
  explicit PacedHost(Pacing pacing) : pacing_(pacing) {}

  void pace(Pacing pacing) {
    pacing_ = pacing;
    empty_ = 0;
  }
  void answer(std::string typed, std::vector<int> held = {}) {
    answers_.push_back({std::move(typed), std::move(held)});
  }
  bool answeredAll() const { return answers_.empty(); }
  // Drops the answers not yet given and lets the held keys go (the machine keeps them down).
  void forgetAnswers() {
    answers_.clear();
    held_.clear();
    empty_ = 0;
  }

  // Run at every input query before an answer is given (to look at the screen mid-way, or
  // act), and at every breath of a long computation.
  std::function<void()> onQuery;
  std::function<void()> onBreathe;

  void inputQuery(Machine& machine) override {
    clock_.query();
    ++queries_;
    if (onQuery) onQuery();
    if (machine.stopPending()) return;
    Keyboard& keys = machine.keys;
    if (keys.hasTyped()) {
      empty_ = 0;
      return;
    }
    ++empty_;
    if (answers_.empty()) {
      if (empty_ > pacing_.giveUpAfter) throw InputRanOut{};
      return;
    }
    if (empty_ < pacing_.emptyQueries) return;
    empty_ = 0;
    for (int k : held_) keys.setKey(k, false);
    held_ = answers_.front().held;
    for (int k : held_) keys.setKey(k, true);
    keys.typeText(answers_.front().typed);
    answers_.pop_front();
  }
  void pause(Machine& /*machine*/, int64_t micros) override { clock_.pause(micros); }
  int64_t nowMicros() const override { return clock_.now(); }
  void breathe(Machine& /*machine*/) override {
    if (onBreathe) onBreathe();
  }

  long queries() const { return queries_; }
  const VirtualClock& clock() const { return clock_; }

 private:
  struct Answer {
    std::string typed;
    std::vector<int> held;
  };

  Pacing pacing_;
  VirtualClock clock_;
  std::deque<Answer> answers_;
  std::vector<int> held_;
  long empty_ = 0;
  long queries_ = 0;
};

// A machine on its paced host.
struct PacedMachine {
  explicit PacedMachine(Pacing pacing = {}) : host(pacing) {}
  PacedHost host;
  Machine m{host};
};

}  // namespace vd::test
