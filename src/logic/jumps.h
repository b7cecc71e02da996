#pragma once

namespace vd {

// Jumps that do not return to their caller, each caught in exactly one place.
struct BackToMain {};      // restart the main loop at its poll (caught by Program::run)
struct BackToEditLoop {};  // back to the pattern-edit screen's key loop (caught by its loop)
struct ProgramEnd {};      // the quit sequence has run (caught by Program::run)

}  // namespace vd
