#pragma once
#include "platform/exit_status.h"

namespace vd {

// SIGINT, SIGTERM and SIGHUP end the program cleanly: the handler only notes the signal, and the
// host ends the program at its next input query, so that an operation in progress (a screen save
// written in place) completes and the files are closed on the way out.
void catchTerminationSignals();

// Thrown by a host's input query once a termination signal has come.
struct Terminated {
  int signal;
  // The exit status of a program ended by a signal.
  int exitStatus() const { return kExitSignalBase + signal; }
};

// Throws Terminated if a termination signal has come.
void endIfTerminated();

// Waits until `fd` has bytes, its writer has gone or polling it fails (the read that follows says
// which), looking for a termination signal every tenth of a second (Terminated). A FIFO opened
// without blocking reads as ended until a writer comes, so it is waited for this way too.
void awaitReadable(int fd);

// Runs a host with the termination signals caught: its status, or 128 + the signal that ended it.
// A host loaded as a module calls this itself, since the flag is the module's own.
template <class Run>
int endingOnSignal(Run run) {
  catchTerminationSignals();
  try {
    return run();
  } catch (const Terminated& t) {
    return t.exitStatus();
  }
}

}  // namespace vd
