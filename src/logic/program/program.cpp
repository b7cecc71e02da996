/*
 * Runs start-up once, then main-screen passes without end. BackToMain, thrown at any depth of a
 * pass, lands inside the outer loop and starts the next pass; ProgramEnd leaves both loops and
 * lets run() return.
 */
#include "logic/program/program.h"

#include "logic/program/program_state.h"
#include "logic/shared/glance.h"
#include "logic/shared/jumps.h"

namespace vd {

Program::Program(Machine& machine) : state_(std::make_unique<ProgramState>(machine)) {}

Program::~Program() = default;  // where ProgramState is complete

void Program::run() {
  try {
    state_->startup.run();
    const Session::Visit painting(state_->session, Place::kMain);
    for (;;) {
      try {
        for (;;) state_->mainScreen.pass();
      } catch (const BackToMain&) {
      }
    }
  } catch (const ProgramEnd&) {
    // Unwinding has already destroyed the painting visit, so its destructor runs before end().
    state_->session.end();
  }
}

std::span<const uint8_t> Program::segment() const { return state_->seg.bytes(); }

PainterGlance Program::glance() const {
  const ProgramState& s = *state_;
  return painterGlance(GlanceSources{s.session.place(), s.paint.size(), s.m.awaitingAnswer(),
                                     s.seg.bytes(), &s.m.text});
}

void Program::paletteLevels(int entry, int& r, int& g, int& b) const {
  const auto& e = state_->palette.table()[entry];
  r = e[0];
  g = e[1];
  b = e[2];
}

}  // namespace vd
