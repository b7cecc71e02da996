#pragma once
#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "host/headless/dumps.h"
#include "host/headless/script.h"
#include "platform/host_port.h"
#include "platform/machine.h"

namespace vd {

// Exit status of a headless run.
enum ExitStatus : int {
  kExitAllHeld = 0,
  kExitExpectFailed = 1,
  kExitBadScript = 2,  // also a wrong command line, or a dump that could not be written
  kExitProgramError = 3,
};

// What the runner needs of the program it drives.
struct ProgramHooks {
  std::function<void()> run;  // returns when the program has ended through its quit sequence
  std::function<std::span<const uint8_t>()> segment;  // the 64 KiB work segment
  PaletteLevels paletteLevels;
};

// The host of a headless run: a virtual clock (each input query advances it by 10 us, a pause
// by its length) and the script's commands, run in order between two input queries of the
// program until a `wait` lets the program go on. When the script ends the program is stopped;
// when the program ends first, the remaining dumps and expects run on its final state.
class ScriptRunner : public HostPort {
 public:
  static constexpr int64_t kQueryMicros = 10;

  // `name` prefixes every message ("NAME:LINE: ...").
  ScriptRunner(std::string name, std::vector<script::Command> commands, std::ostream& messages);

  void inputQuery() override;
  void pause(int64_t micros) override { now_ += micros; }
  int64_t nowMicros() const override { return now_; }

  // Runs the program on `machine` (whose host is this runner) to the end; the exit status.
  int run(Machine& machine, const ProgramHooks& program);

 private:
  void runDueCommands();
  void execute(const script::Command& c);
  void press(int keyCode);
  void expectText(const script::Command& c);
  void fail(const script::Command& c, const std::string& expected, const std::string& found);
  void wrote(const script::Command& c, bool ok);

  std::string name_;
  std::vector<script::Command> commands_;
  std::ostream& messages_;
  size_t next_ = 0;
  int64_t now_ = 0;
  int64_t resumeAt_ = 0;
  bool ended_ = false;
  bool expectFailed_ = false;
  bool writeFailed_ = false;
  Machine* machine_ = nullptr;
  const ProgramHooks* program_ = nullptr;
};

}  // namespace vd
