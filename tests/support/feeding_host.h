#pragma once
#include <deque>
#include <functional>
#include <string>

#include "platform/host_port.h"
#include "platform/machine.h"

namespace vd::test {

// A host on a virtual clock that types the next queued chunk whenever the machine's typed-key
// queue runs empty, so that code which discards typed-ahead keys still sees every chunk.
class FeedingHost : public HostPort {
 public:
  void feed(std::string chunk) { chunks_.push_back(std::move(chunk)); }
  bool fedAll() const { return chunks_.empty(); }

  // Runs at every input query, before any feeding (to look at the screen mid-way, or act).
  std::function<void()> onQuery;

  void inputQuery(Machine& machine) override {
    now_ += kQueryMicros;
    ++queries_;
    if (onQuery) onQuery();
    // A pending STOP came first: its prompt is up before the next chunk is typed.
    if (!machine.stopPending() && !machine.keys.hasTyped() && !chunks_.empty()) {
      machine.keys.typeText(chunks_.front());
      chunks_.pop_front();
    }
  }
  void pause(Machine& /*machine*/, int64_t micros) override { now_ += micros; }
  int64_t nowMicros() const override { return now_; }
  long queries() const { return queries_; }

  static constexpr int64_t kQueryMicros = 10;

 private:
  std::deque<std::string> chunks_;
  int64_t now_ = 0;
  long queries_ = 0;
};

// A machine with its feeding host.
struct FedMachine {
  FeedingHost host;
  Machine m{host};
};

}  // namespace vd::test
