#pragma once

namespace vd {

// Jumps that do not return to their caller, each caught in exactly one place. Any machine service
// may be unwound by them: they are thrown from the STOP handler a service runs, and from the
// logic's own prompts.
struct BackToMain {};            // thrown by ScreenOps::backToMain; caught by Program::run
struct AbandonFileOperation {};  // "~", a declined overwrite, a cancelled load; caught by
                                 // FileOperation::run
struct ProgramEnd {};            // thrown by the quit sequence; caught by Program::run
// MachineError (platform/error.h): caught by FileOperation::run while an operation runs; else it
//   leaves Program::run and the host reports it.
// HostStop: thrown by a host at an input query; caught by that host.

}  // namespace vd
