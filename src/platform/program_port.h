#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace vd {

class Machine;

// What a host needs of the program it runs, without knowing the program: the app makes the
// program on the host's machine and hands the host these hooks.

// An 8086 segment: the program's work segment is one.
constexpr int kSegmentBytes = 0x10000;

// The program's palette levels (red, green, blue) of an entry.
using PaletteLevels = std::function<void(int entry, int& r, int& g, int& b)>;

// Where the painter is, at a glance, in printable ASCII: the screen's name ("panel") and the line a
// title bar or help line shows ("size 3, bank 0, tile 2", "save the picture as? ...").
struct PainterGlance {
  std::string screen;
  std::string line;
  bool operator==(const PainterGlance&) const = default;
};

struct ProgramHooks {
  std::function<void()> run;  // returns when the program has ended through its quit sequence
  std::function<std::span<const uint8_t>()> segment;  // the work segment, for dumps
  PaletteLevels paletteLevels;
  std::function<PainterGlance()> glance = nullptr;  // none: the host shows no state
  // The work segment's named cells with their values, a line each, for a dump a person reads.
  std::function<std::string()> cells = nullptr;
};

// Makes the program on a host's machine (which lives until the program has ended).
using ProgramMaker = std::function<ProgramHooks(Machine&)>;

}  // namespace vd
