#include "app/fenced_program.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <string>

#include "platform/exit_status.h"
#include "support/paced_host.h"

namespace vd {
namespace {

struct FenceCase {
  const char* what;
  std::function<void()> make;  // runs while the program is made
  std::function<void()> run;   // the program's run
  std::optional<int> failure;
  std::string told;  // on stderr
};

void nothing() {}

// The program's own failures end its run here, told once; a run that ends well leaves no status.
TEST(FencedProgram, CatchesAndTellsTheProgramsOwnFailures) {
  const FenceCase cases[] = {
      {"a quit", nothing, nothing, std::nullopt, ""},
      {"an error outside a file operation", nothing, [] { throw MachineError(err::kIoError); },
       kExitProgramError, "veldran: stopped on error 64\n"},
      {"memory running out in the run", nothing, [] { throw std::bad_alloc(); }, kExitProgramError,
       "veldran: out of memory\n"},
      {"memory running out while the program is made", [] { throw std::bad_alloc(); }, nothing,
       kExitProgramError, "veldran: out of memory\n"},
  };
  for (const FenceCase& c : cases) {
    const ProgramMaker maker = [&c](Machine&) {
      c.make();
      return ProgramHooks{.run = c.run, .segment = nullptr, .paletteLevels = nullptr};
    };
    FencedProgram program(maker);
    test::PacedHost host;
    Machine machine(host);
    ::testing::internal::CaptureStderr();
    const ProgramHooks hooks = program(machine);
    hooks.run();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.told) << c.what;
    EXPECT_EQ(program.failure(), c.failure) << c.what;
  }
}

// What the host throws at an input query reaches the host through the fenced run.
TEST(FencedProgram, LetsTheHostsOwnStopsThrough) {
  const ProgramMaker maker = [](Machine&) {
    return ProgramHooks{
        .run = [] { throw HostStop{}; }, .segment = nullptr, .paletteLevels = nullptr};
  };
  FencedProgram program(maker);
  test::PacedHost host;
  Machine machine(host);
  const ProgramHooks hooks = program(machine);
  EXPECT_THROW(hooks.run(), HostStop);
  EXPECT_EQ(program.failure(), std::nullopt);
}

}  // namespace
}  // namespace vd
