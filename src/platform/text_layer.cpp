#include "platform/text_layer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/error.h"
#include "platform/sjis.h"

namespace vd {

namespace {

constexpr int kLastColumn = kTextColumns - 1;
constexpr int kLastRow = kTextRows - 1;

// A single-precision number shows at most 7 significant digits; outside the digit positions
// that allows it is written with an exponent, as BASIC does.
constexpr int kSignificantDigits = 7;
constexpr int kMaxColor = 7;
constexpr uint8_t kColorBits = kMaxColor << attr::kColorShift;

bool isWide(uint16_t code) { return code > 0xFF && code != kWideTail; }

void checkRange(bool ok) {
  if (!ok) throw MachineError(err::kIllegalCall);
}

void checkCell(int column, int row) {
  checkRange(column >= 0 && column < kTextColumns && row >= 0 && row < kTextRows);
}

void checkFunctionKey(int key) { checkRange(key >= 1 && key <= kFunctionKeys); }

// BASIC's number item without its surrounding blank/sign: "3", "2.5", ".5", "1.234568E+07".
std::string basicDigits(float magnitude) {
  if (magnitude == 0.0f) return "0";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*e", kSignificantDigits - 1, static_cast<double>(magnitude));
  // buf is "d.dddddde[+-]xx"
  std::string digits;
  const char* p = buf;
  for (; *p != 'e'; ++p) {
    if (*p != '.') digits += *p;
  }
  int exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int n = static_cast<int>(digits.size());

  const bool fixed =
      exponent >= 0 ? exponent < kSignificantDigits : -exponent - 1 + n <= kSignificantDigits;
  if (fixed) {
    // Built by appending: GCC 12 reports false overlaps for chains of operator+ at -O3.
    std::string out;
    if (exponent < 0) {
      out.assign(1, '.').append(-exponent - 1, '0').append(digits);
    } else if (n <= exponent + 1) {
      out.assign(digits).append(exponent + 1 - n, '0');
    } else {
      out.assign(digits, 0, exponent + 1).append(1, '.').append(digits, exponent + 1);
    }
    return out;
  }
  std::string out = digits.substr(0, 1);
  if (n > 1) out.append(1, '.').append(digits, 1);
  char exp[16];
  std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return out + exp;
}

}  // namespace

TextLayer::TextLayer() { clearAll(); }

uint16_t TextLayer::cell(int column, int row) const {
  checkCell(column, row);
  return code_[row][column];
}

uint8_t TextLayer::attribute(int column, int row) const {
  checkCell(column, row);
  return attr_[row][column];
}

void TextLayer::setCell(int column, int row, uint16_t code) {
  changed_ = true;
  checkCell(column, row);
  // A tail is only ever the right half of a pair, and a pair needs two cells.
  checkRange(code != kWideTail && (!isWide(code) || column < kLastColumn));
  breakPair(column, row);
  code_[row][column] = code;
  if (isWide(code)) {
    breakPair(column + 1, row);
    code_[row][column + 1] = kWideTail;
  }
}

void TextLayer::setAttribute(int column, int row, uint8_t a) {
  changed_ = true;
  checkCell(column, row);
  attr_[row][column] = a;
}

void TextLayer::setWindow(int firstRow, int rowCount, bool functionKeyRow) {
  changed_ = true;
  int rows = rowCount;
  if (functionKeyRow) rows = std::min(rows, kFunctionKeyRow - firstRow);
  // rows is compared with the room below firstRow so that a huge count cannot overflow.
  checkRange(firstRow >= 0 && firstRow < kTextRows && rows >= 1 && rows <= kTextRows - firstRow);
  winTop_ = firstRow;
  winRows_ = rows;
  setFunctionKeyRow(functionKeyRow);
}

void TextLayer::setFunctionKeyRow(bool on) {
  changed_ = true;
  if (on && !fkeyRow_) {
    // The labels (drawn from the texts) take row 24 over; its text is gone when they go.
    blankRow(kFunctionKeyRow);
    // The window gives up row 24; a window of row 24 alone moves up to row 23.
    if (winTop_ >= kFunctionKeyRow) winTop_ = kFunctionKeyRow - 1;
    winRows_ = std::min(winRows_, kFunctionKeyRow - winTop_);
    if (curY_ == kFunctionKeyRow) curY_ = kFunctionKeyRow - 1;
  }
  fkeyRow_ = on;
}

void TextLayer::clearWindow() {
  changed_ = true;
  for (int r = winTop_; r < winTop_ + winRows_; ++r) blankRow(r);
  home();
}

void TextLayer::locate(int column, int row) {
  changed_ = true;
  checkRange(column >= 0 && column < kTextColumns && row >= 0 && row <= lastUsableRow());
  curX_ = column;
  curY_ = row;
  pendingLead_ = -1;
  wrapPending_ = false;
}

void TextLayer::setColor(int code) {
  checkRange(code >= 0 && code <= kMaxColor);
  color_ = code;
}

void TextLayer::print(std::string_view sjis) {
  changed_ = true;
  for (size_t i = 0; i < sjis.size();) {
    if (pendingLead_ < 0 && !wrapPending_) {
      // The single-byte characters from here that fit on the row go in at once.
      const size_t room = std::min(sjis.size() - i, static_cast<size_t>(kTextColumns - curX_));
      size_t run = 0;
      while (run < room && !sjis::isLead(static_cast<uint8_t>(sjis[i + run]))) ++run;
      if (run > 0) {
        putRun(sjis.substr(i, run));
        i += run;
        continue;
      }
    }
    const auto b = static_cast<uint8_t>(sjis[i++]);
    if (pendingLead_ >= 0) {
      putByte(static_cast<uint16_t>(pendingLead_ << 8 | b));
      pendingLead_ = -1;
    } else if (sjis::isLead(b)) {
      pendingLead_ = b;
    } else {
      putByte(b);
    }
  }
}

void TextLayer::newline() {
  changed_ = true;
  pendingLead_ = -1;
  advanceRow();
}

void TextLayer::printNumber(double value) {
  changed_ = true;
  const auto single = static_cast<float>(value);
  if (!std::isfinite(single)) throw MachineError(err::kOverflow);
  std::string item(1, std::signbit(single) && single != 0.0f ? '-' : ' ');
  item.append(basicDigits(std::fabs(single))).append(1, ' ');
  print(item);
}

void TextLayer::printSpaces(int n) {
  changed_ = true;
  for (int i = 0; i < n; ++i) putByte(kBlankCell);
}

void TextLayer::printFormatted(int width, double v) {
  changed_ = true;
  checkRange(width >= 1 && width <= kTextColumns);
  const double rounded = std::round(v);  // halves away from zero, as PRINT USING does
  if (!std::isfinite(rounded) || std::fabs(rounded) >= 1e15) throw MachineError(err::kOverflow);
  std::string digits = std::to_string(static_cast<long long>(rounded));
  // A number wider than its field is printed whole behind a "%", as PRINT USING does.
  if (static_cast<int>(digits.size()) > width) {
    print("%" + digits);
  } else {
    print(std::string(width - digits.size(), ' ') + digits);
  }
}

void TextLayer::colorCells(int x1, int y1, int x2, int y2, int code) {
  changed_ = true;
  checkRange(code >= 0 && code <= kMaxColor);
  const int left = std::min(x1, x2), right = std::max(x1, x2);
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  checkRange(left >= 0 && right < kTextColumns && top >= 0 && bottom < kTextRows);
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      attr_[r][c] = static_cast<uint8_t>((attr_[r][c] & ~kColorBits) | attr::forColor(code));
    }
  }
}

void TextLayer::eraseBack(int cells) {
  changed_ = true;
  // Inside the window the cursor does not climb above its first row.
  const bool inWindow = curY_ >= winTop_ && curY_ < winTop_ + winRows_;
  const int topRow = inWindow ? winTop_ : 0;
  for (int i = 0; i < cells; ++i) {
    if (wrapPending_) {
      wrapPending_ = false;  // the cursor stands just past the last column
    } else if (curX_ > 0) {
      --curX_;
    } else if (curY_ > topRow) {
      --curY_;
      curX_ = kLastColumn;
    } else {
      break;
    }
    breakPair(curX_, curY_);
    code_[curY_][curX_] = kBlankCell;
    attr_[curY_][curX_] = attr::forColor(color_);
  }
  pendingLead_ = -1;
}

const std::string& TextLayer::functionKeyText(int key) const {
  checkFunctionKey(key);
  return fkeys_[key - 1];
}

void TextLayer::setFunctionKeyText(int key, std::string_view text) {
  changed_ = true;
  checkFunctionKey(key);
  // At most 15 bytes, never the first half of a double-byte character alone.
  size_t n = 0;
  while (n < text.size()) {
    const size_t width = sjis::isLead(static_cast<uint8_t>(text[n])) ? 2 : 1;
    if (n + width > static_cast<size_t>(kFunctionKeyTextMax) || n + width > text.size()) break;
    n += width;
  }
  fkeys_[key - 1] = std::string(text.substr(0, n));
}

void TextLayer::clearAll() {
  changed_ = true;
  for (int r = 0; r < kTextRows; ++r) blankRow(r);
  home();
}

// With the function-key row on, row 24 belongs to the labels.
int TextLayer::lastUsableRow() const { return fkeyRow_ ? kFunctionKeyRow - 1 : kLastRow; }

// Cursor to column 0 of the window's first row, with no character half printed.
void TextLayer::home() {
  curX_ = 0;
  curY_ = winTop_;
  pendingLead_ = -1;
  wrapPending_ = false;
}

void TextLayer::putByte(uint16_t code) {
  const int width = isWide(code) ? 2 : 1;
  if (wrapPending_ || curX_ + width > kTextColumns) advanceRow();
  breakPair(curX_, curY_);
  code_[curY_][curX_] = code;
  attr_[curY_][curX_] = attr::forColor(color_);
  if (width == 2) {
    breakPair(curX_ + 1, curY_);
    code_[curY_][curX_ + 1] = kWideTail;
    attr_[curY_][curX_ + 1] = attr::forColor(color_);
  }
  curX_ += width;
  // After the last column the cursor waits there; the next character starts the next row, so a
  // full row followed by a newline advances only once.
  if (curX_ > kLastColumn) {
    curX_ = kLastColumn;
    wrapPending_ = true;
  }
}

// Inside the run every pair that a cell breaks is overwritten whole, so only its two ends can
// leave half a pair outside it.
void TextLayer::putRun(std::string_view bytes) {
  const int n = static_cast<int>(bytes.size());
  breakPair(curX_, curY_);
  breakPair(curX_ + n - 1, curY_);
  std::transform(bytes.begin(), bytes.end(), code_[curY_].begin() + curX_,
                 [](char b) { return static_cast<uint8_t>(b); });  // codes 00h-FFh
  std::fill_n(attr_[curY_].begin() + curX_, n, attr::forColor(color_));
  curX_ += n;
  if (curX_ > kLastColumn) {  // as putByte leaves the last column
    curX_ = kLastColumn;
    wrapPending_ = true;
  }
}

void TextLayer::advanceRow() {
  curX_ = 0;
  wrapPending_ = false;
  const int bottom = winTop_ + winRows_ - 1;
  if (curY_ == bottom) {
    scrollWindow();
  } else if (curY_ < lastUsableRow()) {
    ++curY_;
  }
  // Below the window on the last usable row the cursor stays and the row is written over.
}

void TextLayer::scrollWindow() {
  const int bottom = winTop_ + winRows_ - 1;
  for (int r = winTop_; r < bottom; ++r) {
    code_[r] = code_[r + 1];
    attr_[r] = attr_[r + 1];
  }
  blankRow(bottom);
}

void TextLayer::breakPair(int column, int row) {
  const uint16_t here = code_[row][column];
  if (here == kWideTail && column > 0) {
    code_[row][column - 1] = kBlankCell;
  } else if (isWide(here) && column < kLastColumn) {
    code_[row][column + 1] = kBlankCell;
  }
}

void TextLayer::blankRow(int row) {
  code_[row].fill(kBlankCell);
  attr_[row].fill(attr::forColor(color_));
}

}  // namespace vd
