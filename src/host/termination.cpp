#include "host/termination.h"

#include <poll.h>

#include <cerrno>
#include <csignal>

namespace vd {
namespace {

volatile std::sig_atomic_t caught = 0;

extern "C" void noteSignal(int signal) { caught = signal; }

constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kWaitSliceMillis = 100;  // how soon a termination signal ends a wait for bytes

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

void awaitReadable(int fd) {
  pollfd p{fd, POLLIN, 0};
  for (;;) {
    endIfTerminated();
    const int ready = poll(&p, 1, kWaitSliceMillis);
    if (ready > 0 || (ready < 0 && errno != EINTR)) return;
  }
}

}  // namespace vd
