#include "logic/palette/palette_model.h"

#include "platform/machine.h"

namespace vd {
namespace {

constexpr int kLevelsPerStep = 16;  // one display step of a gun
constexpr int kGreenShift = 8, kRedShift = 4;

}  // namespace

const PaletteModel::Table PaletteModel::kDefault = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xFF},
    {0xFF, 0x00, 0x00},
    {0xFF, 0x00, 0xFF},
    {0x00, 0xFF, 0x00},
    {0x00, 0xFF, 0xFF},
    {0xFF, 0xFF, 0x00},
    {0xFF, 0xFF, 0xFF},
    {0x7F, 0x7F, 0x7F},
    {0x00, 0x00, 0xAF},
    {0xAF, 0x00, 0x00},
    {0xAF, 0x00, 0xAF},
    {0x00, 0xAF, 0x00},
    {0x00, 0xAF, 0xAF},
    {0xAF, 0xAF, 0x00},
    {0xAF, 0xAF, 0xAF},
}};

int PaletteModel::code(int red, int green, int blue) {
  return (green / kLevelsPerStep) << kGreenShift | (red / kLevelsPerStep) << kRedShift |
         blue / kLevelsPerStep;
}

int PaletteModel::current() const { return static_cast<int>(PP) & (kEntries - 1); }

void PaletteModel::loadDefault() {
  for (int e = 0; e < kEntries; ++e) {
    PAL[e] = kDefault[e];
    if (LC == 1) {
      PP = static_cast<float>(e);
      fetch();
      writeCurrent();
    }
  }
  if (PN == 0) PN = kLoaded;
  PP = PZ;
}

void PaletteModel::fetch() {
  const auto& entry = PAL[current()];
  RE = entry[kRed];
  GR = entry[kGreen];
  BU = entry[kBlue];
  recompute();
}

void PaletteModel::recompute() {
  GRB = static_cast<float>(code(static_cast<int>(RE), static_cast<int>(GR), static_cast<int>(BU)));
}

void PaletteModel::writeCurrent() { m_.gfx.setPaletteEntry(current(), static_cast<int>(GRB)); }

float PaletteModel::level(int gun) const {
  switch (gun) {
    case kRed:
      return RE;
    case kGreen:
      return GR;
    default:
      return BU;
  }
}

void PaletteModel::storeLevel(int gun, float value) {
  switch (gun) {
    case kRed:
      RE = value;
      break;
    case kGreen:
      GR = value;
      break;
    default:
      BU = value;
      break;
  }
  PAL[current()][gun] = static_cast<uint8_t>(value);
  recompute();
  writeCurrent();
  SW3B = 1;
}

void PaletteModel::openAt(int entry) {
  PP = static_cast<float>(entry);
  PZ = PP;
}

void PaletteModel::select(int entry) { PP = static_cast<float>(entry); }

void PaletteModel::backToOpenedEntry() { PP = PZ; }

void PaletteModel::chooseReload(int16_t answer) {
  PN = answer;
  LC = 1;
}

void PaletteModel::loadTable(const Table& table) {
  PAL = table;
  for (int e = 0; e < kEntries; ++e) {
    PP = static_cast<float>(e);
    fetch();
    writeCurrent();
  }
  PP = PZ;
  if (PN == kReloadPending) PN = kLoaded;
}

void PaletteModel::reapply() {
  if (SW3B != 1) return;
  for (int e = 0; e < kEntries; ++e) {
    PP = static_cast<float>(e);
    fetch();
    writeCurrent();
  }
  PP = PZ;
  SW3B = 0;
}

}  // namespace vd
