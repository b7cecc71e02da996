#include "logic/program/program.h"

#include "logic/shared/jumps.h"
#include "logic/program/program_state.h"

namespace vd {

Program::Program(Machine& machine) : state_(new ProgramState(machine)) {}

Program::~Program() { delete state_; }

void Program::run() {
  try {
    state_->startup.run();
    for (;;) {
      try {
        for (;;) state_->mainScreen.pass();
      } catch (const BackToMain&) {
      }
    }
  } catch (const ProgramEnd&) {
  }
}

std::span<const uint8_t> Program::segment() const { return state_->seg.bytes(); }

void Program::paletteLevels(int entry, int& r, int& g, int& b) const {
  const auto& e = state_->palette.table()[entry];
  r = e[0];
  g = e[1];
  b = e[2];
}

}  // namespace vd
