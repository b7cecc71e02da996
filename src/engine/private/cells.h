/*
 * Lays out the engine's own state in the work segment: each cell has a name, an offset, a width
 * and a meaning, and the constants beside them are values the cells hold or sizes used to index
 * them. The panel offset ties the panel routines together, since saving, restoring, the grid, the
 * preview and the swatch centres start from it; savePanelArea must therefore run first. The brush
 * cells carry the last position from one stamp to the next.
 */
#pragma once
#include <cstdint>

#include "platform/segment_cell.h"

// Work-segment cells that only the engine routines use. They live in the routine image so that a
// segment dump shows the routines' state; the layer check keeps this folder to the engine.
namespace vd::cell {

// The identification block: the name and version, zero-filled; read by nothing.
inline constexpr Cell kIdentBlock{"ident", 0x1084, 11, "name and version"};

// Panel save and restore.
inline constexpr Cell kPanelOffset{"panel.offset", 0x1090, 2, "plane offset of the panel"};
// fillPanel uses the low byte alone, for the save as well as the restore. FFh in each plane sets
// all colour bits of every panel pixel.
inline constexpr Cell kFillWord{"panel.fill", 0x10BE, 2, "FFFFh, the restore's fill"};
// Holds one panel at a time: a second save before the restore overwrites the first. Plane p starts
// at 3000h + 2048 x p, so plane 2 is at 4000h.
inline constexpr Cell kSaveBuffer{"panel.saved", 0x3000, 8192, "4 planes x 2048 bytes"};
// 128 panel lines of 16 bytes.
constexpr int kSavePlaneBytes = 2048;
constexpr uint16_t kFillWordValue = 0xFFFF;

// Block runs (the editor's swatch column, the panel's preview).
inline constexpr Cell kBlockCounter{"blocks.counter", 0x10C0, 2, "0 after a run"};
// Recomputed from the panel offset for each preview; drawEditorSwatches starts here when the block
// origin selector is 2, and at the column origin otherwise.
inline constexpr Cell kPreviewOrigin{"blocks.preview_origin", 0x10C2, 2, "the preview's offset"};
inline constexpr Cell kColumnOrigin{"blocks.column_origin", 0x10C4, 2, "the column's offset"};
inline constexpr Cell kCurrentOrigin{"blocks.current_origin", 0x10C6, 2, "the block drawn last"};
constexpr uint16_t kColumnOriginStart = 0x0BFA;  // line 38, byte column 26: pixel (208, 38)

// Swatch grid (the panel's 4 x 4 square swatches).
inline constexpr Cell kGridRowCounter{"grid.row", 0x1290, 2, "0 after the grid"};
inline constexpr Cell kGridColumnCounter{"grid.column", 0x1292, 2, "0 after the grid"};
// Ends at column 3, row 3: the grid's offset + 3 x 3 + 80 x 20 x 3, which is 4809 bytes on.
inline constexpr Cell kGridCellOrigin{"grid.cell_origin", 0x1294, 2, "the swatch drawn last"};
inline constexpr Cell kGridOrigin{"grid.origin", 0x1296, 2, "the grid's offset"};
// The 16 swatches and one further entry, which falls in column 0 of a fifth row. At 4 bytes each
// they fill the 68 bytes of kSwatchCentres, so the two must change together.
constexpr int kSwatchCentreEntries = 17;

// Tile editor.
inline constexpr Cell kEditorTextSegment{"tile_editor.text_segment", 0x17A0, 2, "A000h"};
inline constexpr Cell kEditorViewOrigin{"tile_editor.view_origin", 0x17A4, 2,
                                        "text offset of view row 0, byte 0"};
inline constexpr Cell kEditorCursorCell{"tile_editor.cursor_cell", 0x17A6, 2,
                                        "text offset 160 x row + 2 x column"};
inline constexpr Cell kEditorCursorByte{"tile_editor.cursor_byte", 0x17A8, 2,
                                        "tile-table address under the cursor"};
inline constexpr Cell kEditorNibbleColumn{"tile_editor.nibble_column", 0x17AA, 1, "0-15"};
inline constexpr Cell kEditorNibbleFlag{"tile_editor.nibble", 0x17AE, 1, "01h high, FEh low"};
inline constexpr Cell kEditorViewStart{"tile_editor.view_start", 0x17B0, 2, "the view's start"};
inline constexpr Cell kEditorTop{"tile_editor.top", 0x17B2, 2, "the view's top byte"};
inline constexpr Cell kEditorTableBase{"tile_editor.table_base", 0x17B4, 2, "the table's start"};
constexpr uint16_t kTextSegment = 0xA000;
// 160 x 2 + 2 x 32 = 384 = 0180h.
constexpr uint16_t kViewOriginCell = 0x0180;  // column 32, row 2
constexpr uint8_t kNibbleHigh = 0x01;
constexpr uint8_t kNibbleLow = 0xFE;  // the complement of kNibbleHigh

// Brush stamp.
inline constexpr Cell kBrushRowCounter{"brush.row_counter", 0x1B40, 1, "10h after a stamp"};
// Filled from the last-stamp cells before those are overwritten, also when the stamp then paints
// nothing.
inline constexpr Cell kBrushBeforeOffset{"brush.before_offset", 0x1B58, 2,
                                         "plane offset of the stamp before the last"};
inline constexpr Cell kBrushBeforeBit{"brush.before_bit", 0x1B5A, 2,
                                      "bit offset of the stamp before the last"};
// Kept as an unsigned word: -1 becomes 65535 and fails the right-edge test.
inline constexpr Cell kBrushPointerX{"brush.pointer_x", 0x1B5C, 2, "the stamp's x"};
inline constexpr Cell kBrushPointerY{"brush.pointer_y", 0x1B5E, 2, "the stamp's y"};
// Together with the bit offset this decides whether a stamp paints: the same position twice in a
// row returns early. It is updated before the edge tests, so positions outside the drawing area
// count as well.
inline constexpr Cell kBrushPrevOffset{"brush.last_offset", 0x1B60, 2,
                                       "plane offset of the last stamp"};
inline constexpr Cell kBrushPrevBit{"brush.last_bit", 0x1B62, 2, "bit offset of the last stamp"};
// An address: 23F0h + 16 x (y mod 8). For y = 13 that is row 5, at 2440h.
inline constexpr Cell kBrushOrderRow{"brush.order_row", 0x1B66, 2,
                                     "the row of the tile-row order table in use"};
// Set when the brush kind is 1 and cleared on every way out of brushStamp.
inline constexpr Cell kBrushSingleRow{"brush.single_row", 0x1B68, 1, "1 for a one-pixel stamp"};
inline constexpr Cell kBrushTileAddress{"brush.tile_address", 0x1B6A, 2, "the stamp's tile"};
inline constexpr Cell kBrushKindCopy{"brush.kind_copy", 0x1B6C, 1, "the stamp's brush kind"};
inline constexpr Cell kBrushTileRow{"brush.tile_row", 0x1B6D, 1, "the pointer's line mod 8"};
inline constexpr Cell kBrushRowAddress{"brush.row_address", 0x1B6E, 2, "the tile row painted last"};
// Entries are tile row numbers, which brushStamp multiplies by 4 to reach the row's plane bytes.
// Entries 0-7 serve the pointer's line and those below, 8-15 the lines above.
inline constexpr Cell kRowOrderTable{"brush.row_order", 0x23F0, 128,
                                     "8 x 16: tile rows below the pointer, then above"};
// 80 x 240 + 215 / 8 = 19226 = 4B1Ah, and 215 mod 8 leaves bit 7.
constexpr uint16_t kBrushStartOffset = 0x4B1A;  // the position (215, 240)
constexpr uint16_t kBrushStartBit = 7;
// Written only when a stamp runs to its end; one that returns early leaves the cell as it was.
constexpr uint8_t kBrushRowCounterIdle = 0x10;
// Bounds a list without a closing zero to the 8 words of kBrushRows, and keeps index 8 + j within
// the 16 bytes of an order row.
constexpr int kBrushMaxRows = 8;    // list entries a stamp uses: 8 lines down, 8 up
constexpr int kOrderRowBytes = 16;  // a row of the tile-row order table

// cellListing takes its private cells from here, so a new cell shows up in a dump only once it is
// added. The order is free, as the listing sorts by offset.
inline constexpr Cell kPrivate[] = {
    kIdentBlock,         kPanelOffset,       kFillWord,          kSaveBuffer,
    kBlockCounter,       kPreviewOrigin,     kColumnOrigin,      kCurrentOrigin,
    kGridRowCounter,     kGridColumnCounter, kGridCellOrigin,    kGridOrigin,
    kEditorTextSegment,  kEditorViewOrigin,  kEditorCursorCell,  kEditorCursorByte,
    kEditorNibbleColumn, kEditorNibbleFlag,  kEditorViewStart,   kEditorTop,
    kEditorTableBase,    kBrushRowCounter,   kBrushBeforeOffset, kBrushBeforeBit,
    kBrushPointerX,      kBrushPointerY,     kBrushPrevOffset,   kBrushPrevBit,
    kBrushOrderRow,      kBrushSingleRow,    kBrushTileAddress,  kBrushKindCopy,
    kBrushTileRow,       kBrushRowAddress,   kRowOrderTable,
};

}  // namespace vd::cell
