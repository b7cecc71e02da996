#pragma once
#include <cstdint>

namespace vd {

class Machine;

// What the machine asks of whoever drives it (the window, the script runner, the browser). Every
// input query of the machine calls inputQuery(), which is where the host takes its events in and
// presents a frame when one is due. Time is the host's: real time in the window, virtual time
// headless. Each call that acts on the machine is handed it, so that no host keeps one.
class HostPort {
 public:
  virtual ~HostPort() = default;
  // Called at the start of every input query (button, pointer, key group, typed key).
  virtual void inputQuery(Machine& machine) = 0;
  // A calibrated pause of the given length (brush delay steps, short beeps).
  virtual void pause(Machine& machine, int64_t micros) = 0;
  // Microseconds since the machine started.
  virtual int64_t nowMicros() const = 0;
  // The machine needs its next input query no later than `micros` (a time limit runs out then);
  // a host that sleeps while nothing happens wakes by then.
  virtual void wakeBy(int64_t /*micros*/) {}
  // The buzzer's tone went on or off.
  virtual void buzzer(bool /*on*/) {}
  // Called from long computations that make no input query (a screen save): a window host takes
  // its events here when 10 ms have passed, so that the window stays alive and STOP can break in.
  virtual void breathe(Machine& /*machine*/) {}
};

}  // namespace vd
