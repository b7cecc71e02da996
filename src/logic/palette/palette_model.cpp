/*
 * Holds sixteen colours as 8-bit levels and sends them to the display as 12-bit codes. An entry is
 * selected, then fetched into the working levels, from which its code is computed and written out.
 * Passes over the whole table move the same current entry and return to the opened one without
 * fetching it, so callers must fetch before stepping a level.
 */
#include "logic/palette/palette_model.h"

#include "platform/graphics.h"
#include "platform/machine/machine.h"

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
  // Division keeps the top four bits: red 0x7F, green 0xFF, blue 0xAF become 7, 15, 10, giving
  // 0xF7A. A level above 255 would spill into the next digit.
  return (green / kLevelsPerStep) << kGreenShift | (red / kLevelsPerStep) << kRedShift |
         blue / kLevelsPerStep;
}

int PaletteModel::current() const { return entry_ & (kEntries - 1); }

void PaletteModel::loadDefault() {
  for (int e = 0; e < kEntries; ++e) {
    table_[e] = kDefault[e];
    // Until a reload answer is given, only the table changes; working levels and display stay as
    // they were.
    if (showDefaults_) {
      entry_ = e;
      fetch();
      writeCurrent();
    }
  }
  if (reload_ == kReloadPending) reload_ = kLoaded;
  entry_ = openedEntry_;
}

void PaletteModel::fetch() {
  const auto& levels = table_[current()];
  red_ = levels[kRed];
  green_ = levels[kGreen];
  blue_ = levels[kBlue];
  recompute();
}

void PaletteModel::recompute() { code_ = code(red_, green_, blue_); }

void PaletteModel::writeCurrent() { m_.gfx.setPaletteEntry(current(), code_); }

int PaletteModel::level(int gun) const {
  switch (gun) {
    case kRed:
      return red_;
    case kGreen:
      return green_;
    default:
      return blue_;
  }
}

void PaletteModel::storeLevel(int gun, int value) {
  switch (gun) {
    case kRed:
      red_ = value;
      break;
    case kGreen:
      green_ = value;
      break;
    default:
      blue_ = value;
      break;
  }
  table_[current()][gun] = static_cast<uint8_t>(value);
  recompute();
  writeCurrent();
  levelsChanged_ = true;
}

void PaletteModel::openAt(int entry) {
  entry_ = entry;
  openedEntry_ = entry;
}

void PaletteModel::select(int entry) { entry_ = entry; }

void PaletteModel::backToOpenedEntry() { entry_ = openedEntry_; }

void PaletteModel::chooseReload(int16_t answer) {
  reload_ = answer;
  // Set for 255 as well as 0, so later default loads reach the display.
  showDefaults_ = true;
}

void PaletteModel::loadTable(const Table& table) {
  table_ = table;
  for (int e = 0; e < kEntries; ++e) {
    entry_ = e;
    fetch();
    writeCurrent();
  }
  entry_ = openedEntry_;
  // Left pending, the next editor opening would overwrite this table with the defaults.
  if (reload_ == kReloadPending) reload_ = kLoaded;
}

void PaletteModel::reapply() {
  if (!levelsChanged_) return;
  for (int e = 0; e < kEntries; ++e) {
    entry_ = e;
    fetch();
    writeCurrent();
  }
  entry_ = openedEntry_;
  levelsChanged_ = false;
}

}  // namespace vd
