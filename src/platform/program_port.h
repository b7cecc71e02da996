#pragma once
#include <cstdint>
#include <functional>
#include <span>

namespace vd {

class Machine;

// What a host needs of the program it runs, without knowing the program: the app makes the
// program on the host's machine and hands the host these hooks.

// An 8086 segment: the program's work segment is one.
constexpr int kSegmentBytes = 0x10000;

// The program's palette levels (red, green, blue) of an entry.
using PaletteLevels = std::function<void(int entry, int& r, int& g, int& b)>;

// What a painter wants at a glance (a window title): the paint size (0 before one is chosen),
// the tile bank and the tile the brush paints with (-1 before one is chosen).
struct PainterGlance {
  int size = 0;
  int bank = 0;
  int tile = -1;
  bool operator==(const PainterGlance&) const = default;
};

struct ProgramHooks {
  std::function<void()> run;  // returns when the program has ended through its quit sequence
  std::function<std::span<const uint8_t>()> segment;  // the work segment, for dumps
  PaletteLevels paletteLevels;
  std::function<PainterGlance()> glance = nullptr;  // none: the host shows no state
};

// Makes the program on a host's machine (which lives until the program has ended).
using ProgramMaker = std::function<ProgramHooks(Machine&)>;

}  // namespace vd
