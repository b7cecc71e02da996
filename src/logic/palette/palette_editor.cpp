#include "logic/palette/palette_editor.h"

#include <array>

#include "logic/held_keys.h"
#include "logic/program_state.h"
#include "platform/keyboard.h"
#include "platform/sjis.h"

namespace vd {
namespace {

constexpr int kGroups = 4;
constexpr int kRowsPerGroup = 4;
constexpr int kFirstGroupRow = 2;
constexpr int kNumberLine = 0, kBlueLine = 1, kRedLine = 2, kGreenLine = 3;
constexpr int kNumberWidth = 2, kLevelWidth = 3;
constexpr int kMarkCells = 3;  // the entry-number field
constexpr int kMarkColours = 7;

constexpr int kLevelStep = 16;
constexpr int kTopLevel = 240;  // stepping up from here wraps
constexpr int kUpWrap = 16;     // an upward wrap lands here, not on 0
constexpr int kDownWrap = 255;

constexpr int kPromptColumn = 1, kPromptRow = 19;

constexpr char kSystemValueKey = 'i';

// A held-key test of the key loop and the step it makes.
struct LevelKey {
  HeldKey keys;
  int gun;
  bool up;
};
constexpr std::array<LevelKey, 6> kLevelKeys = {{
    {{group::kKeypadHigh, 247}, PaletteModel::kBlue, true},   // keypad +
    {{group::kKeypadHigh, 183}, PaletteModel::kRed, true},    // keypad + and keypad .
    {{group::kKeypadHigh, 215}, PaletteModel::kGreen, true},  // keypad + and keypad ,
    {{group::kTabToCaps, 223}, PaletteModel::kBlue, false},   // keypad -
    {{group::kTabToCaps, 219}, PaletteModel::kRed, false},    // keypad - and cursor left
    {{group::kTabToCaps, 221}, PaletteModel::kGreen, false},  // keypad - and cursor down
}};

// The gun that takes a carry or borrow: blue -> red -> green -> blue.
int nextGun(int gun) {
  switch (gun) {
    case PaletteModel::kBlue:
      return PaletteModel::kRed;
    case PaletteModel::kRed:
      return PaletteModel::kGreen;
    default:
      return PaletteModel::kBlue;
  }
}

float nextEntry(float entry) {
  return static_cast<float>((static_cast<int>(entry) + 1) % PaletteModel::kEntries);
}
float previousEntry(float entry) {
  return static_cast<float>((static_cast<int>(entry) + PaletteModel::kEntries - 1) %
                            PaletteModel::kEntries);
}

struct Texts {
  std::string systemValuePrompt = sj("ｶﾗｰｺｰﾄﾞｼｽﾃﾑ値->0");
};

}  // namespace

int PaletteEditor::groupRow(int line) const {
  return kFirstGroupRow + kRowsPerGroup * static_cast<int>(LY) + line;
}

void PaletteEditor::showGroup() {
  TextLayer& t = p_.m.text;
  const PaletteModel& pal = p_.palette;
  const int column = static_cast<int>(LX);
  t.locate(column, groupRow(kNumberLine));
  t.printFormatted(kNumberWidth, pal.PP);
  t.locate(column, groupRow(kBlueLine));
  t.printFormatted(kLevelWidth, pal.BU);
  t.locate(column, groupRow(kRedLine));
  t.printFormatted(kLevelWidth, pal.RE);
  t.locate(column, groupRow(kGreenLine));
  t.printFormatted(kLevelWidth, pal.GR);
}

void PaletteEditor::open() {
  PaletteModel& pal = p_.palette;
  // The tile editor leaves 0..15 here; the mask keeps any other byte a valid entry.
  pal.PP = static_cast<float>(p_.seg.byte(seg::kFirstTileIndex) & (PaletteModel::kEntries - 1));
  pal.PZ = pal.PP;
  if (pal.PN == PaletteModel::kReloadPending) pal.loadDefault();
  for (LY = 0; LY < kGroups; ++LY) {
    pal.fetch();
    showGroup();
    pal.PP = nextEntry(pal.PP);
  }
  pal.PP = pal.PZ;
  LY = 0;
  // The working levels must be those of the entry the steps act on (group 0), not of the last
  // entry shown; otherwise the first step would copy that entry's levels into this one.
  pal.fetch();

  for (;;) {
    do {
      KY = p_.m.inkey();
    } while (KY.empty());
    const uint8_t c = static_cast<uint8_t>(KY[0]);
    if (KY[0] == kSystemValueKey) systemValuePrompt();
    if (c == code::kRollUp) nextGroup();
    if (c == code::kRollDown) previousGroup();
    testLevelKeys();
    if (c == code::kEsc) return;
    while (!p_.m.inkey().empty()) {
    }
  }
}

void PaletteEditor::testLevelKeys() {
  for (const LevelKey& k : kLevelKeys) {
    if (!isHeld(p_.m, k.keys)) continue;
    p_.ops.delaySteps(p_.session.brushDelay());
    p_.palette.SW3B = 1;
    if (k.up)
      stepUp(k.gun);
    else
      stepDown(k.gun);
  }
}

void PaletteEditor::stepUp(int gun) {
  PaletteModel& pal = p_.palette;
  for (;;) {
    float& level = pal.level(gun);
    if (level < kTopLevel) {
      level += kLevelStep;
      pal.storeLevel(gun);
      return;
    }
    level = kUpWrap;
    pal.storeLevel(gun);
    gun = nextGun(gun);
  }
}

void PaletteEditor::stepDown(int gun) {
  PaletteModel& pal = p_.palette;
  for (;;) {
    float& level = pal.level(gun);
    if (level >= kLevelStep) {
      level -= kLevelStep;
      pal.storeLevel(gun);
      return;
    }
    level = kDownWrap;
    pal.storeLevel(gun);
    gun = nextGun(gun);
  }
}

void PaletteEditor::nextGroup() {
  if (LY >= kGroups - 1) {
    p_.ops.shortBeep();
    return;
  }
  PaletteModel& pal = p_.palette;
  pal.PP = nextEntry(pal.PP);
  pal.fetch();
  LY += 1;
  markGroup();
}

void PaletteEditor::previousGroup() {
  if (LY <= 0) {
    p_.ops.shortBeep();
    return;
  }
  PaletteModel& pal = p_.palette;
  pal.PP = previousEntry(pal.PP);
  pal.fetch();
  LY -= 1;
  markGroup();
}

void PaletteEditor::markGroup() {
  std::uniform_int_distribution<int> colour(0, kMarkColours - 1);
  const int row = groupRow(kNumberLine);
  const int column = static_cast<int>(LX);
  p_.m.text.colorCells(column, row, column + kMarkCells - 1, row, colour(random_));
}

void PaletteEditor::systemValuePrompt() {
  PaletteModel& pal = p_.palette;
  for (;;) {
    p_.m.text.clearWindow();
    p_.m.text.locate(kPromptColumn, kPromptRow);
    p_.m.fieldInput(shiftJisTexts<Texts>().systemValuePrompt, true, {&pal.PN});
    if (pal.PN == PaletteModel::kReloadPending || pal.PN == PaletteModel::kNoReload) {
      pal.LC = 1;
      return;
    }
  }
}

}  // namespace vd
