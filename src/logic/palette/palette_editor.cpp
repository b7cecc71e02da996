#include "logic/palette/palette_editor.h"

#include <array>

#include "engine/cells.h"
#include "logic/palette/palette_model.h"
#include "logic/shared/held_keys.h"
#include "logic/shared/screen_ops.h"
#include "logic/shared/session.h"
#include "platform/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/sjis.h"
#include "platform/text_layer.h"

namespace vd {
namespace {

constexpr int kGroups = 4;
constexpr int kRowsPerGroup = 4;
constexpr int kFirstGroupRow = 2;
constexpr int kNumberLine = 0, kBlueLine = 1, kRedLine = 2, kGreenLine = 3;
constexpr int kNumberColumn = 8;  // LX: the text column of the numbers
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

int nextEntry(int entry) { return (entry + 1) % PaletteModel::kEntries; }
int previousEntry(int entry) {
  return (entry + PaletteModel::kEntries - 1) % PaletteModel::kEntries;
}

struct Texts {
  std::string systemValuePrompt = sj("ｶﾗｰｺｰﾄﾞｼｽﾃﾑ値->0");
};

}  // namespace

int PaletteEditor::groupRow(int line) const {
  return kFirstGroupRow + kRowsPerGroup * group_ + line;
}

void PaletteEditor::showGroup() {
  TextLayer& t = m_.text;
  const PaletteModel& pal = palette_;
  t.locate(kNumberColumn, groupRow(kNumberLine));
  t.printFormatted(kNumberWidth, pal.entry());
  t.locate(kNumberColumn, groupRow(kBlueLine));
  t.printFormatted(kLevelWidth, pal.level(PaletteModel::kBlue));
  t.locate(kNumberColumn, groupRow(kRedLine));
  t.printFormatted(kLevelWidth, pal.level(PaletteModel::kRed));
  t.locate(kNumberColumn, groupRow(kGreenLine));
  t.printFormatted(kLevelWidth, pal.level(PaletteModel::kGreen));
}

void PaletteEditor::open() {
  const Session::Visit visit(session_, Place::kPaletteEditor);
  PaletteModel& pal = palette_;
  // The tile editor leaves 0..15 here; the mask keeps any other byte a valid entry.
  pal.openAt(TileEditorCells(seg_).firstTile() & (PaletteModel::kEntries - 1));
  if (pal.reload() == PaletteModel::kReloadPending) pal.loadDefault();
  for (group_ = 0; group_ < kGroups; ++group_) {
    pal.fetch();
    showGroup();
    pal.select(nextEntry(pal.entry()));
  }
  pal.backToOpenedEntry();
  group_ = 0;
  // The working levels must be those of the entry the steps act on (group 0), not of the last
  // entry shown; otherwise the first step would copy that entry's levels into this one.
  pal.fetch();

  for (;;) {
    std::string typed;  // KY
    do {
      typed = m_.inkey();
    } while (typed.empty());
    const uint8_t c = static_cast<uint8_t>(typed[0]);
    if (typed[0] == kSystemValueKey) systemValuePrompt();
    if (c == code::kRollUp) nextGroup();
    if (c == code::kRollDown) previousGroup();
    testLevelKeys();
    if (c == code::kEsc) return;
    while (!m_.inkey().empty()) {
    }
  }
}

void PaletteEditor::testLevelKeys() {
  for (const LevelKey& k : kLevelKeys) {
    if (!isHeld(m_, k.keys)) continue;
    ops_.delaySteps(session_.brushDelay());
    if (k.up)
      stepUp(k.gun);
    else
      stepDown(k.gun);
  }
}

void PaletteEditor::stepUp(int gun) {
  PaletteModel& pal = palette_;
  for (;;) {
    const int level = pal.level(gun);
    if (level < kTopLevel) {
      pal.storeLevel(gun, level + kLevelStep);
      showGroup();
      return;
    }
    pal.storeLevel(gun, kUpWrap);
    showGroup();
    gun = nextGun(gun);
  }
}

void PaletteEditor::stepDown(int gun) {
  PaletteModel& pal = palette_;
  for (;;) {
    const int level = pal.level(gun);
    if (level >= kLevelStep) {
      pal.storeLevel(gun, level - kLevelStep);
      showGroup();
      return;
    }
    pal.storeLevel(gun, kDownWrap);
    showGroup();
    gun = nextGun(gun);
  }
}

void PaletteEditor::nextGroup() {
  if (group_ >= kGroups - 1) {
    ops_.shortBeep();
    return;
  }
  PaletteModel& pal = palette_;
  pal.select(nextEntry(pal.entry()));
  pal.fetch();
  group_ += 1;
  markGroup();
}

void PaletteEditor::previousGroup() {
  if (group_ <= 0) {
    ops_.shortBeep();
    return;
  }
  PaletteModel& pal = palette_;
  pal.select(previousEntry(pal.entry()));
  pal.fetch();
  group_ -= 1;
  markGroup();
}

void PaletteEditor::markGroup() {
  std::uniform_int_distribution<int> colour(0, kMarkColours - 1);
  const int row = groupRow(kNumberLine);
  if (!random_) random_.emplace(std::random_device{}());
  m_.text.colorCells(kNumberColumn, row, kNumberColumn + kMarkCells - 1, row, colour(*random_));
}

void PaletteEditor::systemValuePrompt() {
  int16_t answer = palette_.reload();  // PN: the field keeps what it was given last
  for (;;) {
    m_.text.clearWindow();
    m_.text.locate(kPromptColumn, kPromptRow);
    m_.fieldInput(shiftJisTexts<Texts>().systemValuePrompt, true, {&answer});
    if (answer == PaletteModel::kReloadPending || answer == PaletteModel::kNoReload) {
      palette_.chooseReload(answer);
      return;
    }
  }
}

}  // namespace vd
