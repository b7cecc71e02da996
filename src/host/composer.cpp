#include "host/composer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "host/function_key_row.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/machine/machine.h"
#include "platform/mouse.h"
#include "platform/sjis.h"

namespace vd {
namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = font::kGlyphHeight;
constexpr int kUnderlineRow = kCellHeight - 1;
constexpr int kGunScale = 17;  // 4-bit gun to 8 bits: 0 -> 0, 15 -> 255
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr int kWhiteTextColor = 7;

constexpr int kPointerWidth = 16;
// Mouse mode settings as the pointer shows them.
constexpr int kPointerWhite = 0;
constexpr int kPointerInvert = 1;

// Element k of kPixelMasks[b] is all ones where bit (7 - k) of b is set.
constexpr std::array<std::array<uint32_t, 8>, 256> makePixelMasks() {
  std::array<std::array<uint32_t, 8>, 256> t{};
  for (int b = 0; b < 256; ++b) {
    for (int k = 0; k < 8; ++k) t[b][k] = (b & (0x80 >> k)) ? 0xFFFFFFFFu : 0;
  }
  return t;
}
constexpr std::array<std::array<uint32_t, 8>, 256> kPixelMasks = makePixelMasks();

bool isBlank(uint16_t code) { return code == kBlankCell || code == 0; }

// How a cell's glyph is painted.
struct CellLook {
  uint32_t color;
  bool reverse;
  bool underline;
};

// Paints the 8 x 16 cell at (column, row) from its glyph rows (bit 7 leftmost): set bits in the
// look's colour, clear bits leave the picture below.
void paintCell(Composer::Frame& out, int column, int row, const uint8_t* glyph,
               const CellLook& look) {
  uint32_t* line = out.data() + row * kCellHeight * kScreenWidth + column * kCellWidth;
  for (int r = 0; r < kCellHeight; ++r, line += kScreenWidth) {
    uint8_t bits = glyph[r];
    if (look.reverse) bits = static_cast<uint8_t>(~bits);
    if (look.underline && r == kUnderlineRow) bits = 0xFF;
    if (bits == 0) continue;
    // Branch-free through a mask per pixel: a glyph row's bits are too irregular to predict.
    const std::array<uint32_t, kCellWidth>& mask = kPixelMasks[bits];
    for (int k = 0; k < kCellWidth; ++k) line[k] = (line[k] & ~mask[k]) | (look.color & mask[k]);
  }
}

void paintHalfWidth(Composer::Frame& out, int column, int row, uint8_t code, const CellLook& look) {
  paintCell(out, column, row, font::halfWidth(code), look);
}

void paintBlank(Composer::Frame& out, int column, int row, const CellLook& look) {
  const uint8_t none[kCellHeight] = {};
  paintCell(out, column, row, none, look);
}

// A double-byte character over its cell and the next one (if that is on the screen).
void paintFullWidth(Composer::Frame& out, int column, int row, uint16_t code,
                    const CellLook& look) {
  const uint16_t* g = font::fullWidth(code);
  uint8_t left[kCellHeight], right[kCellHeight];
  for (int r = 0; r < kCellHeight; ++r) {
    left[r] = static_cast<uint8_t>(g[r] >> 8);
    right[r] = static_cast<uint8_t>(g[r]);
  }
  paintCell(out, column, row, left, look);
  if (column + 1 < kTextColumns) paintCell(out, column + 1, row, right, look);
}

void composePage(const Graphics& gfx, Composer::Frame& out) {
  // Two neighbouring pixels at a time: the RGB of every pair of palette numbers.
  uint32_t rgb[16];
  for (int e = 0; e < 16; ++e) rgb[e] = Composer::rgbOfCode(gfx.paletteEntry(e));
  uint32_t pairs[256][2];
  for (int p = 0; p < 256; ++p) {
    pairs[p][0] = rgb[p & 0xF];
    pairs[p][1] = rgb[p >> 4];
  }
  const Page& page = gfx.shown();
  uint32_t* px = out.data();
  for (int i = 0; i < kPlaneBytes; ++i, px += 8) {
    const uint64_t numbers = page.eightPixels(i);
    // Byte 2j of `paired` holds pixel 2j in its low nibble and pixel 2j + 1 in its high one.
    const uint64_t paired = numbers | (numbers >> 4);
    for (int j = 0; j < 4; ++j) std::memcpy(px + 2 * j, pairs[(paired >> (16 * j)) & 0xFF], 8);
  }
}

// True if the row holds blinking text, shown in this phase or not.
bool composeTextRow(const TextLayer& text, int row, Composer::Frame& out, bool blinkPhase) {
  bool blinks = false;
  for (int column = 0; column < kTextColumns; ++column) {
    const uint16_t code = text.cell(column, row);
    const uint8_t a = text.attribute(column, row);
    if (!(a & attr::kShown) || code == kWideTail) continue;
    if (a & attr::kBlink) {
      blinks = true;
      if (!blinkPhase) continue;
    }
    const CellLook look{Composer::rgbOfTextColor(attr::colorOf(a)), (a & attr::kReverse) != 0,
                        (a & attr::kUnderline) != 0};
    if (isBlank(code)) {
      if (look.reverse || look.underline) paintBlank(out, column, row, look);
    } else if (code > 0xFF) {
      paintFullWidth(out, column, row, code, look);
    } else {
      paintHalfWidth(out, column, row, static_cast<uint8_t>(code), look);
    }
  }
  return blinks;
}

// Row 24 with the function-key row on: the keys' boxes in reverse.
void composeFunctionKeyRow(const TextLayer& text, Composer::Frame& out) {
  const CellLook look{Composer::rgbOfTextColor(kWhiteTextColor), true, false};
  const FunctionKeyCells row = functionKeyCells(text);
  for (int column = 0; column < kTextColumns; ++column) {
    const uint16_t code = row.code[column];
    if (!row.inBox[column] || code == kWideTail) continue;
    if (code > 0xFF) {
      paintFullWidth(out, column, kFunctionKeyRow, code, look);
    } else {
      paintHalfWidth(out, column, kFunctionKeyRow, static_cast<uint8_t>(code), look);
    }
  }
}

bool cursorOnScreen(const TextLayer& text) {
  const int column = text.cursorColumn(), row = text.cursorRow();
  return text.cursorVisible() && column >= 0 && column < kTextColumns && row >= 0 &&
         row < kTextRows;
}

// The pixels the text cursor's underline covers.
uint32_t* cursorLine(const TextLayer& text, Composer::Frame& out) {
  const int column = text.cursorColumn(), row = text.cursorRow();
  return out.data() + (row * kCellHeight + kUnderlineRow) * kScreenWidth + column * kCellWidth;
}

// True if the cursor's underline would change the picture beneath it, which is not all white.
bool cursorShowsOn(const TextLayer& text, Composer::Frame& out) {
  const uint32_t* line = cursorLine(text, out);
  return std::any_of(line, line + kCellWidth, [](uint32_t rgb) { return rgb != kWhite; });
}

void composeCursor(const TextLayer& text, Composer::Frame& out) {
  uint32_t* line = cursorLine(text, out);
  std::fill(line, line + kCellWidth, kWhite);
}

// The pointer is the shape's set bits, hot spot at the pointer position. Its look depends on the
// mouse mode setting: mode 2 draws the set bits in black, mode 0 in white, and mode 1 inverts the
// colour beneath them (RGB xor FFFFFF), so that the pointer shows over any picture. Returns the
// area of the screen the pointer's shape covers.
PixelArea composePointer(const Mouse& mouse, Composer::Frame& out) {
  const auto& pattern = mouse.pattern();
  const int left = mouse.x() - mouse.hotX(), top = mouse.y() - mouse.hotY();
  for (int r = 0; r < kPointerRows; ++r) {
    const int y = top + r;
    if (y < 0 || y >= kScreenHeight) continue;
    const unsigned bits = pattern[2 * r] << 8 | pattern[2 * r + 1];
    if (bits == 0) continue;
    uint32_t* line = out.data() + y * kScreenWidth;
    for (int c = 0; c < kPointerWidth; ++c) {
      const int x = left + c;
      if (!(bits & (0x8000u >> c)) || x < 0 || x >= kScreenWidth) continue;
      switch (mouse.mode()) {
        case kPointerWhite:
          line[x] = kWhite;
          break;
        case kPointerInvert:
          line[x] ^= kWhite;
          break;
        default:
          line[x] = kBlack;
          break;
      }
    }
  }
  return {std::clamp(left, 0, kScreenWidth), std::clamp(top, 0, kScreenHeight),
          std::clamp(left + kPointerWidth, 0, kScreenWidth),
          std::clamp(top + kPointerRows, 0, kScreenHeight)};
}

PixelArea unite(const PixelArea& a, const PixelArea& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

void copyArea(const Composer::Frame& from, const PixelArea& area, Composer::Frame& to) {
  if (area.empty()) return;
  for (int y = area.top; y < area.bottom; ++y) {
    const auto row = static_cast<ptrdiff_t>(y) * kScreenWidth;
    std::copy(from.begin() + row + area.left, from.begin() + row + area.right,
              to.begin() + row + area.left);
  }
}

}  // namespace

uint32_t Composer::rgbOfCode(uint16_t grb) {
  const uint32_t g = (grb >> 8) & 0xF, r = (grb >> 4) & 0xF, b = grb & 0xF;
  return (r * kGunScale) << 16 | (g * kGunScale) << 8 | b * kGunScale;
}

// Text colour code: bit 0 blue, bit 1 red, bit 2 green, each at full intensity.
uint32_t Composer::rgbOfTextColor(int code) {
  return (code & 2 ? 0xFF0000u : 0) | (code & 4 ? 0x00FF00u : 0) | (code & 1 ? 0x0000FFu : 0);
}

Composer::Composer(bool pointerAlone)
    : underPointer_(pointerAlone ? std::make_unique<Frame>() : nullptr) {}

void Composer::compose(const Machine& m, Frame& out, bool blinkPhase, bool cursorPhase) {
  composePage(m.gfx, out);
  const int textRows = m.text.functionKeyRow() ? kFunctionKeyRow : kTextRows;
  blinks_ = false;
  for (int row = 0; row < textRows; ++row) {
    blinks_ = composeTextRow(m.text, row, out, blinkPhase) || blinks_;
  }
  if (m.text.functionKeyRow()) composeFunctionKeyRow(m.text, out);
  // Over white the cursor looks the same in both phases, which then need no frames of their own.
  cursorBlinks_ = cursorOnScreen(m.text) && cursorShowsOn(m.text, out);
  if (cursorBlinks_ && cursorPhase) composeCursor(m.text, out);
  if (underPointer_) *underPointer_ = out;
  pointer_ = m.mouse.visible() ? composePointer(m.mouse, out) : PixelArea{};
}

PixelArea Composer::movePointer(const Machine& m, Frame& out) {
  const PixelArea before = pointer_;
  copyArea(*underPointer_, before, out);
  pointer_ = m.mouse.visible() ? composePointer(m.mouse, out) : PixelArea{};
  return unite(before, pointer_);
}

}  // namespace vd
