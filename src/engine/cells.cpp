/*
 * Translates brush, panel and tile editor settings into bytes of the work segment and back. The
 * setters only store values; the engine routines pick them up on their next run, so settings must
 * be in place before a stamp or block run. brushChoice and cellListing work on a plain span of
 * segment bytes and change nothing.
 */
#include "engine/cells.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/private/cells.h"

namespace vd {

namespace {
constexpr int kBankCellStep = 4;  // the bank cell holds 4 x bank
constexpr int kCentreBytes = 4;   // x word, y word
constexpr int kListedBytes = 16;  // wider areas are listed by their size alone

// Size must be 2 to 5: size 2 takes index 0, size 5 index 3.
const Cell& rowListOfSize(int size) {
  static constexpr const Cell* kLists[] = {&cell::kRowList2, &cell::kRowList3, &cell::kRowList4,
                                           &cell::kRowList5};
  return *kLists[size - 2];
}
}  // namespace

// Both bytes change together because the stamp doubles its masks only when it finds the full D0h
// E0h pair.
void BrushSettings::setMaskDoubling(bool on) {
  const uint8_t* pair = on ? cell::kDoublingOn : cell::kDoublingOff;
  seg_.setByte(cell::kMaskDoubling.at(0), pair[0]);
  seg_.setByte(cell::kMaskDoubling.at(1), pair[1]);
}

// The count should take in the list's closing zero word, or rows of an earlier, longer list stay
// in use. Size 2 needs 8 bytes: the words 3, 2, 1, 0.
void BrushSettings::takeRowsOfSize(int size, int bytes) {
  const Cell& list = rowListOfSize(size);
  for (int i = 0; i < bytes; ++i) seg_.setByte(cell::kBrushRows.at(i), seg_.byte(list.at(i)));
}

void PanelCells::setBank(int bank) {
  seg_.setByte(cell::kBankCell, static_cast<uint8_t>(kBankCellStep * bank));
}

void PanelCells::setBlockRun(uint8_t origin, uint8_t count) {
  seg_.setByte(cell::kBlockOriginSelector, origin);
  seg_.setByte(cell::kBlockCount, count);
}

// Entry 5 is read at bytes 20 (x) and 22 (y). recordSwatchCentres writes y only for entries 0, 4,
// 8, 12 and 16, so take a row's y from its first entry.
PanelCells::Centre PanelCells::centre(int entry) const {
  const int at = kCentreBytes * entry;
  return {static_cast<int16_t>(seg_.word(cell::kSwatchCentres.at(at))),
          static_cast<int16_t>(seg_.word(cell::kSwatchCentres.at(at + 2)))};
}

// Clearing the key keeps endedByEsc from answering for an earlier session.
void TileEditorCells::startFresh() {
  seg_.setByte(cell::kLastKey, 0);
  seg_.setByte(cell::kResumeCell, 0);
}

bool TileEditorCells::endedByEsc() const { return seg_.byte(cell::kLastKey) == cell::kEscKey; }

// Bank cell 4 and swatch 3 give 4 x 128 + 3 x 32 = 608, so bank 1, tile 19. Bank cell 8 starts at
// 1024, the table's end, and gives tile -1 with bank 2.
BrushChoice brushChoice(std::span<const uint8_t> segment) {
  const uint8_t bankCell = segment[cell::kBankCell.offset];
  const int offset = brushTileOffset(bankCell, segment[cell::kSwatchCell.offset]);
  return {bankCell / kBankCellStep, offset < kTileTableBytes ? offset / kTileBytes : -1};
}

std::string cellListing(std::span<const uint8_t> segment) {
  std::vector<Cell> cells(std::begin(cell::kShared), std::end(cell::kShared));
  cells.insert(cells.end(), std::begin(cell::kPrivate), std::end(cell::kPrivate));
  std::sort(cells.begin(), cells.end(),
            [](const Cell& a, const Cell& b) { return a.offset < b.offset; });
  std::string out;
  char field[16];
  for (const Cell& c : cells) {
    std::snprintf(field, sizeof field, "%04X %5d ", c.offset, c.width);
    out += field;
    out += c.name;
    if (c.width > kListedBytes) {
      out += " (area)";
    } else {
      out += " =";
      for (int i = 0; i < c.width; ++i) {
        std::snprintf(field, sizeof field, " %02X", segment[c.at(i)]);
        out += field;
      }
    }
    out += "  ; ";
    out += c.meaning;
    out += '\n';
  }
  return out;
}

}  // namespace vd
