#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "engine/work_segment.h"

namespace vd {

// The tile table: 32 tiles of 8 rows, each row one byte per plane.
constexpr int kTileBytes = 32;
constexpr int kTileCount = 32;
constexpr int kTileTableBytes = kTileBytes * kTileCount;

// The cells the logic and the engine routines share: the logic writes them before a routine
// runs and reads what it left. What only the routines use is in engine/private/cells.h.
namespace cell {

// Brush settings: the paint size writes them, every brush stamp reads them.
inline constexpr Cell kBrushKind{"brush.kind", 0x1B69, 1,
                                 "1 one pixel, 4 2 x 2, 6 4-pixel disc, 7 8-pixel disc, 8 square"};
inline constexpr Cell kMaskSpan{"brush.mask_span", 0x1D66, 1, "the widest row's width"};
inline constexpr Cell kMaskDoubling{"brush.mask_doubling", 0x1DEA, 2,
                                    "D0h E0h: narrow rows shifted a pixel left, 90h 90h: not"};
inline constexpr Cell kBrushRows{"brush.rows", 0x2100, 16,
                                 "row widths of a stamp from the pointer's line out, 0 ends"};
inline constexpr Cell kRowList4{"brush.rows_of_size_4", 0x2110, 14, "8, 8, 7, 6, 4, 2, 0"};
inline constexpr Cell kRowList5{"brush.rows_of_size_5", 0x2120, 10, "8, 8, 8, 8, 0"};
inline constexpr Cell kRowList2{"brush.rows_of_size_2", 0x2130, 8, "3, 2, 1, 0"};
inline constexpr Cell kRowList3{"brush.rows_of_size_3", 0x2140, 8, "4, 3, 2, 0"};
inline constexpr Cell kBankCell{"brush.bank", 0x1B64, 1, "4 x the tile bank the brush paints"};
inline constexpr Cell kSwatchCell{"brush.swatch", 0x1B65, 1, "the tile within the bank"};

// The panel's swatches and preview blocks.
inline constexpr Cell kTileAddress{"panel.tile_address", 0x20D3, 2,
                                   "the first tile a block run shows (the tile editor's top)"};
inline constexpr Cell kBlockOriginSelector{"panel.block_origin", 0x10DA, 1,
                                           "4 the editor's column, 2 the panel's preview"};
inline constexpr Cell kBlockCount{"panel.block_count", 0x10E8, 1, "blocks in a run"};
inline constexpr Cell kSwatchCentres{"panel.swatch_centres", 0x1FB0, 68,
                                     "17 x (x word, y word), the hit test's centres"};

// The tile editor: how it was entered and how it ended.
inline constexpr Cell kLastKey{"tile_editor.last_key", 0x13E0, 1, "the key it returned on"};
inline constexpr Cell kResumeCell{"tile_editor.resume", 0x1F28, 1,
                                  "1 back after the swatches were redrawn, 0 a fresh start"};
inline constexpr Cell kFirstTileIndex{"tile_editor.first_tile", 0x17B8, 1,
                                      "the top tile's number within its bank"};
inline constexpr Cell kFirstTileCopy{"tile_editor.first_tile_copy", 0x20C8, 1,
                                     "the same, for the round swatches"};

// The tile table itself.
inline constexpr Cell kTileTable{"tiles", 0x2600, kTileTableBytes, "32 tiles of 32 bytes"};

constexpr uint8_t kDoublingOn[2] = {0xD0, 0xE0};
constexpr uint8_t kDoublingOff[2] = {0x90, 0x90};
constexpr uint8_t kEscKey = 27;

inline constexpr Cell kShared[] = {
    kBrushKind,  kMaskSpan,      kMaskDoubling, kBrushRows,  kRowList4,       kRowList5,
    kRowList2,   kRowList3,      kBankCell,     kSwatchCell, kTileAddress,    kBlockOriginSelector,
    kBlockCount, kSwatchCentres, kLastKey,      kResumeCell, kFirstTileIndex, kFirstTileCopy,
    kTileTable,
};

}  // namespace cell

// Where tile n starts in the segment.
constexpr uint16_t tileAddress(int tile) {
  return static_cast<uint16_t>(cell::kTileTable.offset + kTileBytes * tile);
}

// Where the brush's tile starts within the tile table, from the bank cell (which holds 4 x the
// bank, 128 bytes a unit) and the swatch cell; past the table's end where they name no tile.
constexpr int brushTileOffset(uint8_t bankCell, uint8_t swatchCell) {
  constexpr int kBankCellBytes = 128;
  return kBankCellBytes * bankCell + kTileBytes * swatchCell;
}

// The brush settings as the paint size sets them.
class BrushSettings {
 public:
  explicit BrushSettings(WorkSegment& segment) : seg_(segment) {}
  void setKind(uint8_t kind) { seg_.setByte(cell::kBrushKind, kind); }
  void setMaskSpan(uint8_t span) { seg_.setByte(cell::kMaskSpan, span); }
  void setMaskDoubling(bool on);
  // The first `bytes` bytes of size `size`'s row list (2-5) become the stamp's rows.
  void takeRowsOfSize(int size, int bytes);
  // A stamp of no rows beyond the pointer's own line (the single pixel).
  void clearRows() { seg_.setByte(cell::kBrushRows, 0); }

 private:
  WorkSegment& seg_;
};

// The panel's side of the cells: the brush's bank and tile, the preview, the swatch centres.
class PanelCells {
 public:
  struct Centre {
    int16_t x, y;
  };
  explicit PanelCells(WorkSegment& segment) : seg_(segment) {}
  void setBank(int bank);
  void setSwatch(int swatch) { seg_.setByte(cell::kSwatchCell, static_cast<uint8_t>(swatch)); }
  void setPreviewTile(uint16_t address) { seg_.setWord(cell::kTileAddress, address); }
  void setBlockRun(uint8_t origin, uint8_t count);
  Centre centre(int entry) const;

 private:
  WorkSegment& seg_;
};

// The tile editor's cells as the pattern-edit screen runs it.
class TileEditorCells {
 public:
  explicit TileEditorCells(WorkSegment& segment) : seg_(segment) {}
  void startFresh();
  void resumeAfterRedraw() { seg_.setByte(cell::kResumeCell, 1); }
  bool endedByEsc() const;
  int firstTile() const { return seg_.byte(cell::kFirstTileIndex); }
  int firstTileCopy() const { return seg_.byte(cell::kFirstTileCopy); }
  uint16_t topTileAddress() const { return seg_.word(cell::kTileAddress); }

 private:
  WorkSegment& seg_;
};

// The bank and the tile the brush stamps, as its bank and swatch cells address them (the tile
// -1 when they address no tile of the table).
struct BrushChoice {
  int bank;
  int tile;
};
BrushChoice brushChoice(std::span<const uint8_t> segment);

// Every named cell, shared and private, one a line: offset, width, name and value (bytes in
// hex, an area's by its size), for a dump that a person reads.
std::string cellListing(std::span<const uint8_t> segment);

}  // namespace vd
