#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "host/deferred_stream.h"
#include "host/headless/dumps.h"
#include "host/headless/script.h"
#include "host/options.h"
#include "host/termination.h"
#include "host/virtual_clock.h"
#include "platform/exit_status.h"
#include "platform/host_port.h"
#include "platform/program_port.h"

namespace vd {

class Machine;

// Virtual time a run may take unless told otherwise: one hour.
constexpr int64_t kDefaultMaxVirtualMicros = int64_t{3600} * 1'000'000;

struct RunLimits {
  int64_t maxVirtualMicros = kDefaultMaxVirtualMicros;
  uint64_t maxCommands = kDefaultMaxCommands;
  uint64_t maxDumpBytes = kDefaultMaxDumpBytes;
};

// The host of a headless run: a virtual clock (each input query advances it by 10 us, a pause
// by its length) and the script's commands. The script is a person's timeline: each command falls
// due a fixed time after the one before it fell due (the first at the first input query), and at
// each input query every command that has fallen due runs, in order, so that those which fell
// due during a pause or a long computation run together. When the script ends the program is
// stopped; when the program ends first, the remaining dumps and expects run on its final state.
// Past any of the limits the run stops with kExitTimeLimit.
class ScriptRunner : public HostPort {
 public:
  // `name` prefixes every message ("NAME:LINE: ...").
  ScriptRunner(std::string name, script::CommandList commands, DeferredStream messages,
               const RunLimits& limits = {});

  void inputQuery(Machine& machine) override {
    endIfTerminated();
    if (clock_.now() >= due_) runDueCommands(machine);
    clock_.query();
    if (clock_.now() > limits_.maxVirtualMicros) throw limitReached("--max-virtual-time");
  }
  void pause(Machine& /*machine*/, int64_t micros) override {
    clock_.pause(micros);
    if (clock_.now() > limits_.maxVirtualMicros) throw limitReached("--max-virtual-time");
  }
  int64_t nowMicros() const override { return clock_.now(); }

  // Runs the program on `machine` (whose host is this runner) to the end; the exit status.
  int run(Machine& machine, const ProgramHooks& program);

 private:
  // A limit ran out; the message says which.
  struct LimitReached {
    std::string message;
  };
  LimitReached limitReached(std::string_view option) const;
  // Counts a command against its limit, and the bytes a shot or dump wrote to `file`.
  void count(const script::Command& c);

  void runDueCommands(Machine& m);
  void execute(Machine& m, const script::Command& c);
  void expectText(const TextLayer& text, const script::Command& c);
  void fail(const script::Command& c, const std::string& expected, const std::string& found);
  void wrote(const script::Command& c, bool ok);

  std::string name_;
  script::CommandList commands_;
  DeferredStream messages_;
  RunLimits limits_;
  uint64_t commandsRun_ = 0;
  uint64_t dumpBytes_ = 0;
  size_t next_ = 0;
  VirtualClock clock_;
  int64_t due_ = 0;  // when the next command falls due
  bool started_ = false;
  bool ended_ = false;
  bool expectFailed_ = false;
  bool writeFailed_ = false;
  const ProgramHooks* program_ = nullptr;
};

}  // namespace vd
