/*
 * Turns a termination signal into an exception: the handler only stores its number, and
 * endIfTerminated throws from ordinary code. The flag is never reset, so each later call throws
 * again.
 */
#include "host/termination.h"

#include <csignal>

namespace vd {
namespace {

volatile std::sig_atomic_t caught = 0;

extern "C" void noteSignal(int signal) { caught = signal; }

constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

void catchTerminationSignals() {
  struct sigaction action {};
  action.sa_handler = noteSignal;
  action.sa_flags = SA_RESTART;  // a write in progress goes on
  sigemptyset(&action.sa_mask);
  for (int s : kTerminationSignals) sigaction(s, &action, nullptr);
}

void endIfTerminated() {
  if (const int signal = caught; signal != 0) throw Terminated{signal};
}

}  // namespace vd
