#include <string>

#include "engine/cells.h"
#include "engine/private/cells.h"
#include "engine/routines.h"
#include "platform/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/text_layer.h"

namespace vd {

namespace {

constexpr int kViewRows = 16;
constexpr int kViewRowBytes = 8;
constexpr int kRowNibbles = 2 * kViewRowBytes;
constexpr int kTextRowBytes = 2 * kTextColumns;  // text offset of one row: 160
constexpr int kCellBytes = 2;                    // text offset of one cell
constexpr int kByteCells = 3;                    // two digits and a blank
constexpr int kBankTiles = 16;                   // the first-tile index counts within a bank
constexpr uint16_t kLastTop = 0x2980;            // the view's 128 bytes end at the table's end
constexpr uint8_t kPlain = 0x01;
constexpr uint8_t kHighlight = 0x85;

class TileEditor {
 public:
  TileEditor(Machine& m, WorkSegment& seg) : m_(m), seg_(seg) {}

  void run() {
    if (seg_.byte(cell::kResumeCell) != 1 && redrawFromViewStart()) return;
    for (;;) {
      m_.keys.discardTyped();
      const std::string typed = m_.keyWait(1);
      if (typed.empty()) continue;
      const uint8_t key = static_cast<uint8_t>(typed[0]);
      seg_.setByte(cell::kLastKey, key);
      if (handle(key)) return;
    }
  }

 private:
  // True when the editor returns to its caller.
  bool handle(uint8_t key) {
    switch (key) {
      case code::kRight:
        moveRight();
        return false;
      case code::kLeft:
        moveLeft();
        return false;
      case code::kDown:
        moveRows(+1);
        return false;
      case code::kUp:
        moveRows(-1);
        return false;
      case code::kRollUp:
        return top() < kLastTop && scroll(+kViewRowBytes);
      case code::kRollDown:
        return top() > cell::kTileTable.offset && scroll(-kViewRowBytes);
      case code::kEsc:
        setAttribute(cursorCell(), kPlain);
        seg_.setWord(cell::kEditorViewStart, top());
        return true;
      default:
        if (const int v = digitValue(key); v >= 0) typeDigit(key, v);
        return false;
    }
  }

  static int digitValue(uint8_t key) {
    if (key >= '0' && key <= '9') return key - '0';
    if (key >= 'A' && key <= 'F') return key - 'A' + 10;
    return -1;
  }
  static uint8_t digitCharacter(int v) {
    return static_cast<uint8_t>(v < 10 ? '0' + v : 'A' + v - 10);
  }

  uint16_t top() const { return seg_.word(cell::kEditorTop); }
  uint16_t cursorCell() const { return seg_.word(cell::kEditorCursorCell); }
  uint16_t cursorByte() const { return seg_.word(cell::kEditorCursorByte); }
  int nibble() const { return seg_.byte(cell::kEditorNibbleColumn); }
  int viewRow() const {
    return (cursorCell() - seg_.word(cell::kEditorViewOrigin)) / kTextRowBytes;
  }
  uint16_t cellOf(int row, int nibbleColumn) const {
    return static_cast<uint16_t>(seg_.word(cell::kEditorViewOrigin) + kTextRowBytes * row +
                                 kCellBytes * (kByteCells * (nibbleColumn / 2) + nibbleColumn % 2));
  }

  // The text offsets are those of the PC-9801 text segment; cells off the layer are left out.
  void setCharacter(uint16_t offset, uint8_t c) {
    if (offset / kTextRowBytes < kTextRows)
      m_.text.setCell(offset % kTextRowBytes / kCellBytes, offset / kTextRowBytes, c);
  }
  void setAttribute(uint16_t offset, uint8_t a) {
    if (offset / kTextRowBytes < kTextRows)
      m_.text.setAttribute(offset % kTextRowBytes / kCellBytes, offset / kTextRowBytes, a);
  }

  // Every move takes the highlight off the old cell and puts it on the new one, also when the
  // cursor stays where it is.
  void moveTo(int row, int nibbleColumn, int byteDelta) {
    setAttribute(cursorCell(), kPlain);
    const uint16_t cell = cellOf(row, nibbleColumn);
    seg_.setWord(cell::kEditorCursorCell, cell);
    seg_.setWord(cell::kEditorCursorByte, static_cast<uint16_t>(cursorByte() + byteDelta));
    seg_.setByte(cell::kEditorNibbleColumn, static_cast<uint8_t>(nibbleColumn));
    seg_.setByte(cell::kEditorNibbleFlag,
                 nibbleColumn % 2 == 0 ? cell::kNibbleHigh : cell::kNibbleLow);
    setAttribute(cell, kHighlight);
  }

  void moveRight() {
    const int row = viewRow(), n = nibble();
    if (n == kRowNibbles - 1) {
      if (row == kViewRows - 1) return moveTo(row, n, 0);
      return moveTo(row + 1, 0, 1);
    }
    moveTo(row, n + 1, n % 2);  // from a low nibble on to the next byte
  }

  void moveLeft() {
    const int row = viewRow(), n = nibble();
    if (n == 0) {
      if (row == 0) return moveTo(row, n, 0);
      return moveTo(row - 1, kRowNibbles - 1, -1);
    }
    moveTo(row, n - 1, -(1 - n % 2));  // from a high nibble back to the previous byte
  }

  void moveRows(int delta) {
    const int row = viewRow(), target = row + delta;
    if (target < 0 || target >= kViewRows) return moveTo(row, nibble(), 0);
    moveTo(target, nibble(), kViewRowBytes * delta);
  }

  void typeDigit(uint8_t key, int v) {
    setAttribute(cursorCell(), kPlain);
    setCharacter(cursorCell(), key);
    const uint8_t old = seg_.byte(cursorByte());
    const bool high = seg_.byte(cell::kEditorNibbleFlag) == cell::kNibbleHigh;
    seg_.setByte(cursorByte(),
                 static_cast<uint8_t>(high ? (old & 0x0F) | (v << 4) : (old & 0xF0) | v));
    moveRight();
  }

  // The cursor keeps its cell while the view moves under it.
  bool scroll(int delta) {
    seg_.setWord(cell::kEditorTop, static_cast<uint16_t>(top() + delta));
    seg_.setWord(cell::kEditorCursorByte, static_cast<uint16_t>(cursorByte() + delta));
    return redraw();
  }

  bool redrawFromViewStart() {
    return scroll(static_cast<int16_t>(seg_.word(cell::kEditorViewStart) - top()));
  }

  // Writes the 16 view rows, highlights the cursor and runs the tile check.
  bool redraw() {
    const uint16_t origin = seg_.word(cell::kEditorViewOrigin);
    const uint16_t first = top();
    for (int i = 0; i < kViewRows; ++i) {
      for (int j = 0; j < kViewRowBytes; ++j) {
        const uint8_t v = seg_.byte(static_cast<uint16_t>(first + kViewRowBytes * i + j));
        const uint16_t cell =
            static_cast<uint16_t>(origin + kTextRowBytes * i + kCellBytes * kByteCells * j);
        setCharacter(cell, digitCharacter(v >> 4));
        setAttribute(cell, kPlain);
        setCharacter(cell + kCellBytes, digitCharacter(v & 0x0F));
        setAttribute(cell + kCellBytes, kPlain);
      }
    }
    setAttribute(cursorCell(), kHighlight);
    return tileCheck();
  }

  // With a tile's first byte at the top the caller gets its turn to redraw the swatches.
  bool tileCheck() {
    seg_.setWord(cell::kTileAddress, top());
    const uint16_t fromBase = static_cast<uint16_t>(top() - seg_.word(cell::kEditorTableBase));
    if (fromBase % kTileBytes != 0) return false;
    int tile = fromBase / kTileBytes;
    if (tile >= kBankTiles) tile -= kBankTiles;
    seg_.setByte(cell::kFirstTileIndex, static_cast<uint8_t>(tile));
    seg_.setByte(cell::kFirstTileCopy, static_cast<uint8_t>(tile));
    return true;
  }

  Machine& m_;
  WorkSegment& seg_;
};

}  // namespace

void Engine::editTiles() { TileEditor(m_, seg_).run(); }

}  // namespace vd
