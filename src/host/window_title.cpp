#include "host/window_title.h"

#include "engine/work_segment.h"

namespace vd {

namespace {
constexpr const char* kProgram = "veldran";
// ASCII only: under the C locale SDL's X11 title would garble anything else.
constexpr const char* kDash = " - ";
constexpr const char* kDot = ", ";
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

std::string windowTitle(const PainterGlance& g) {
  std::string t = std::string(kProgram) + kDash;
  t += g.size > 0 ? "size " + std::to_string(g.size) : std::string("no size");
  t += kDot + std::string("bank ") + std::to_string(g.bank);
  if (g.tile >= 0) t += kDot + std::string("tile ") + std::to_string(g.tile);
  return t;
}

std::string screenshotTitle(std::string_view name) {
  return std::string(kProgram) + kDash + "screenshot saved: " + std::string(name);
}

}  // namespace vd
