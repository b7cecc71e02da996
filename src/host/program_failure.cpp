/*
 * Reports a failed run on stderr and returns the exit status, leaving the exit itself to the
 * caller.
 */
#include "host/program_failure.h"

#include <cstdio>

#include "platform/exit_status.h"

namespace vd {

int stoppedOnError(const MachineError& error) {
  std::fprintf(stderr, "veldran: stopped on error %d\n", error.number);
  return kExitProgramError;
}

int outOfMemory() {
  std::fputs("veldran: out of memory\n", stderr);
  return kExitProgramError;
}

}  // namespace vd
