#pragma once
#include <SDL_scancode.h>

#include <array>

namespace vd {

// SDL's name of every scancode ("" where SDL has none), generated at build time so that naming a
// host key needs no SDL library at run time.
extern const std::array<const char*, SDL_NUM_SCANCODES> kScancodeNames;

}  // namespace vd
