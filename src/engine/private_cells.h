#pragma once
#include <cstdint>

// Work-segment cells that only the engine routines use. They live in the routine image so that a
// segment dump shows the routines' state.
namespace vd::seg {

// Brush (PSCRE) state.
constexpr uint16_t kBrushBeforeOffset = 0x1B58;  // word: previous plane offset, before this stamp
constexpr uint16_t kBrushBeforeBit = 0x1B5A;     // word: previous bit offset, before this stamp
constexpr uint16_t kBrushPointerX = 0x1B5C;      // word
constexpr uint16_t kBrushPointerY = 0x1B5E;      // word
constexpr uint16_t kBrushPrevOffset = 0x1B60;    // word: plane offset of the last stamp
constexpr uint16_t kBrushPrevBit = 0x1B62;       // word: bit offset of the last stamp
constexpr uint16_t kBrushOrderRow = 0x1B66;      // word: row of the tile-row order table in use
constexpr uint16_t kBrushSingleRow = 0x1B68;     // byte: 1 = single-row mode
constexpr uint16_t kBrushTileAddress = 0x1B6A;   // word
constexpr uint16_t kBrushKindCopy = 0x1B6C;      // byte
constexpr uint16_t kBrushTileRow = 0x1B6D;       // byte: pointer line mod 8
constexpr uint16_t kBrushRowAddress = 0x1B6E;    // word: tile row being painted

constexpr uint16_t kBrushStartOffset = 0x4B1A;  // the position (215, 240)
constexpr uint16_t kBrushStartBit = 7;
constexpr uint8_t kBrushRowCounterIdle = 0x10;
constexpr int kBrushMaxRows = 8;    // list entries a stamp uses: 8 lines down, 8 up
constexpr int kOrderRowBytes = 16;  // a row of the tile-row order table

// Tile editor (USR0) state.
constexpr uint16_t kEditorTextSegment = 0x17A0;   // word
constexpr uint16_t kEditorViewOrigin = 0x17A4;    // word: text offset of view row 0, byte 0
constexpr uint16_t kEditorCursorCell = 0x17A6;    // word: text offset 160 * row + 2 * column
constexpr uint16_t kEditorCursorByte = 0x17A8;    // word: tile-table address under the cursor
constexpr uint16_t kEditorNibbleColumn = 0x17AA;  // byte: 0-15
constexpr uint16_t kEditorNibbleFlag = 0x17AE;    // byte: kNibbleHigh or kNibbleLow
constexpr uint16_t kEditorViewStart = 0x17B0;     // word
constexpr uint16_t kEditorTop = 0x17B2;           // word
constexpr uint16_t kEditorTableBase = 0x17B4;     // word

constexpr uint16_t kTextSegment = 0xA000;
constexpr uint16_t kViewOriginCell = 0x0180;  // column 32, row 2
constexpr uint8_t kNibbleHigh = 0x01;
constexpr uint8_t kNibbleLow = 0xFE;  // the complement of kNibbleHigh

// Swatch grid (USR4) state.
constexpr uint16_t kGridRowCounter = 0x1290;     // word
constexpr uint16_t kGridColumnCounter = 0x1292;  // word
constexpr uint16_t kGridCellOrigin = 0x1294;     // word
constexpr uint16_t kGridOrigin = 0x1296;         // word

constexpr uint16_t kColumnOriginStart = 0x0BFA;  // line 38, byte column 26: pixel (208, 38)
constexpr uint16_t kFillWordValue = 0xFFFF;

}  // namespace vd::seg
