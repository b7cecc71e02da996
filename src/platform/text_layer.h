#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vd {

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr int kFunctionKeyRow = 24;
constexpr int kFunctionKeys = 10;
constexpr int kFunctionKeyTextMax = 15;

// PC-9801 attribute byte: bit 0 shown, bit 1 blink, bit 2 reverse, bit 3 underline, bits 5-7
// the text colour code (blue, red, green).
namespace attr {
constexpr uint8_t kShown = 0x01;
constexpr uint8_t kBlink = 0x02;
constexpr uint8_t kReverse = 0x04;
constexpr uint8_t kUnderline = 0x08;
constexpr int kColorShift = 5;
constexpr uint8_t forColor(int code) {
  return static_cast<uint8_t>((code << kColorShift) | kShown);
}
constexpr int colorOf(uint8_t a) { return a >> kColorShift; }
}  // namespace attr

// A cell's character: a one-byte code in the low byte (high byte 0), or the two bytes of a
// Shift-JIS double-byte character (lead << 8 | trail) in the left cell of the pair, whose right
// cell holds kWideTail.
constexpr uint16_t kBlankCell = 0x0020;
constexpr uint16_t kWideTail = 0xFFFF;

// The 80 x 25 text layer: cells, the console window, the cursor, the function-key row and the
// printing services. Writes to a cell that splits a double-byte pair blank its other half.
class TextLayer {
 public:
  TextLayer();

  // Cells off the layer raise error 5, for reading as for writing.
  uint16_t cell(int column, int row) const;
  uint8_t attribute(int column, int row) const;
  void setCell(int column, int row, uint16_t code);
  void setAttribute(int column, int row, uint8_t a);

  // Console window: first row and row count; with the function-key row on the window never
  // includes row 24. Raises error 5 for a window off the screen.
  void setWindow(int firstRow, int rowCount, bool functionKeyRow);
  void setFunctionKeyRow(bool on);
  int windowTop() const { return winTop_; }
  int windowRows() const { return winRows_; }
  bool functionKeyRow() const { return fkeyRow_; }

  // Screen clearing (text): empties the window's rows, cursor to column 0 of its first row.
  void clearWindow();

  // Cursor placement; arguments out of range raise error 5.
  void locate(int column, int row);
  void setCursorVisible(bool on) {
    changed_ = changed_ || on != cursorVisible_;
    cursorVisible_ = on;
  }
  int cursorColumn() const { return curX_; }
  int cursorRow() const { return curY_; }
  bool cursorVisible() const { return cursorVisible_; }

  // Colour code for new text (0..7; above raises error 5).
  void setColor(int code);
  int color() const { return color_; }

  // Printing. print() writes Shift-JIS bytes at the cursor (a double-byte character that does not
  // fit on the row goes to the next one); newline() ends the line, scrolling the window when the
  // cursor would leave its last row. A row outside the window never scrolls.
  void print(std::string_view sjis);
  void newline();
  void printNumber(double value);            // " 3 ", "-3 "
  void printSpaces(int n);                   // n < 0 counts as 0
  void printFormatted(int width, double v);  // "##" / "###": rounded, right-aligned
  void colorCells(int x1, int y1, int x2, int y2, int code);
  // A line editor's backspace: moves the cursor back over `cells` cells and blanks them.
  void eraseBack(int cells);

  // Function-key texts (key 1..10, first 15 characters kept; another key raises error 5).
  void setFunctionKeyText(int key, std::string_view text);
  const std::string& functionKeyText(int key) const;
  const std::array<std::string, kFunctionKeys>& functionKeyTexts() const { return fkeys_; }

  // Whole-layer clear, as at start-up (all cells blank with the current colour).
  void clearAll();

  // True when the layer may look different since the last call (cells, cursor, window or
  // function-key row written). The window composes a frame only then.
  bool takeChange() {
    const bool changed = changed_;
    changed_ = false;
    return changed;
  }

 private:
  int lastUsableRow() const;
  void home();
  void putByte(uint16_t code);
  // Single-byte characters that fit on the cursor's row, no wrap pending: as putByte for each.
  void putRun(std::string_view bytes);
  void advanceRow();
  void scrollWindow();
  void breakPair(int column, int row);
  void blankRow(int row);

  std::array<std::array<uint16_t, kTextColumns>, kTextRows> code_{};
  std::array<std::array<uint8_t, kTextColumns>, kTextRows> attr_{};
  int winTop_ = 0, winRows_ = 24;
  bool fkeyRow_ = false;
  int curX_ = 0, curY_ = 0;
  bool cursorVisible_ = true;
  int color_ = 7;
  std::array<std::string, kFunctionKeys> fkeys_;
  int pendingLead_ = -1;  // first byte of a double-byte character being printed
  // The last column was written; the next character starts the next row.
  bool wrapPending_ = false;
  bool changed_ = true;  // see takeChange()
};

}  // namespace vd
