#pragma once
#include <new>
#include <optional>

#include "host/program_failure.h"
#include "platform/program_port.h"

namespace vd {

// The program for a host that has a C++ runtime of its own (the window module), where each side
// must catch only what it threw. The program's own failures (a machine error that escapes it,
// memory running out) are told and caught here, before they reach the host's frames: the run then
// returns as after a quit, and failure() gives the status. What the host throws at an input query
// (HostStop, Terminated) passes through to the host.
class FencedProgram {
 public:
  explicit FencedProgram(const ProgramMaker& make) : make_(make) {}

  ProgramHooks operator()(Machine& machine) {
    ProgramHooks hooks;
    keepFailure([&] { hooks = make_(machine); });
    if (failure_) {
      hooks.run = [] {};  // a program that could not be made ends at once
    } else {
      hooks.run = [this, run = std::move(hooks.run)] { keepFailure(run); };
    }
    return hooks;
  }
  std::optional<int> failure() const { return failure_; }

 private:
  template <class Body>
  void keepFailure(const Body& body) {
    try {
      body();
    } catch (const MachineError& e) {
      failure_ = stoppedOnError(e);
    } catch (const std::bad_alloc&) {
      failure_ = outOfMemory();
    }
  }

  const ProgramMaker& make_;
  std::optional<int> failure_;
};

}  // namespace vd
