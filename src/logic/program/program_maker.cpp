#include <memory>

#include "engine/work_segment.h"
#include "logic/program/program.h"

namespace vd {

namespace {
constexpr int kBankCellStep = 4;  // the bank cell holds 4 x bank
// The brush kind cell for each paint size 1..5.
constexpr uint8_t kKindOfSize[] = {1, 4, 6, 7, 8};

uint16_t word(std::span<const uint8_t> s, uint16_t at) {
  return static_cast<uint16_t>(s[at] | s[at + 1] << 8);
}
}  // namespace

PainterGlance painterGlance(std::span<const uint8_t> segment) {
  PainterGlance g;
  const uint8_t kind = segment[seg::kBrushKind];
  for (int size = 1; size <= static_cast<int>(std::size(kKindOfSize)); ++size) {
    if (kKindOfSize[size - 1] == kind) g.size = size;
  }
  g.bank = segment[seg::kBankCell] / kBankCellStep;
  const int address = word(segment, seg::kTileAddress) - seg::kTileTable;
  if (address >= 0 && address < seg::kTileTableBytes) g.tile = address / seg::kTileBytes;
  return g;
}

ProgramHooks makeProgram(Machine& machine) {
  auto program = std::make_shared<Program>(machine);
  return ProgramHooks{
      [program] { program->run(); }, [program] { return program->segment(); },
      [program](int entry, int& r, int& g, int& b) { program->paletteLevels(entry, r, g, b); },
      [program] { return painterGlance(program->segment()); }};
}

}  // namespace vd
