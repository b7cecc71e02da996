#pragma once

namespace vd {

// Thrown by a host from an input query to end the program at once (script end, window closed
// twice). Only the host's own run function catches it.
struct HostStop {};

// How the program ends, as its exit status. One list for every host and subcommand, so that
// one number never means two things to a caller that does not know which host ran.
enum ExitStatus : int {
  kExitOk = 0,            // headless: every expect held; window: quit or closed; subcommand: done
  kExitExpectFailed = 1,  // headless: an expect failed
  kExitSetupFailed = 1,   // window: no display, no window module, no drive folder
  kExitSomeFailed = 1,    // subcommand: a file could not be converted
  kExitBadScript = 2,     // headless: the script is wrong or unreadable, or a dump not written
  kExitProgramError = 3,  // the program stopped on an error outside a file operation, or memory
                          // ran out
  kExitTimeLimit = 4,     // headless: virtual time ran past --max-virtual-time
  kExitBadCommandLine = 64,  // a wrong option, --key binding or subcommand argument (EX_USAGE)
  kExitSignalBase = 128,     // ended by a termination signal: this plus its number
};

}  // namespace vd
