#include "engine/cells.h"
#include "engine/private/cells.h"
#include "engine/routines.h"
#include "platform/graphics.h"
#include "platform/machine/machine.h"

namespace vd {

namespace {

constexpr int kBrushBottom = 403;  // stamps at or below this line paint nothing
constexpr int kBrushRight = 639;   // stamps at or right of this pixel paint nothing
constexpr int kLastColumn = kRowBytes - 1;
constexpr uint8_t kSinglePixel = 0x80;
constexpr uint8_t kNarrowMask = 0xF0;
constexpr uint8_t kWideMask = 0xFF;
constexpr uint8_t kWideKind = 7;
constexpr uint8_t kSinglePixelKind = 1;
constexpr int kOrderUpward = 8;   // an order row lists 8 lines downward, then 8 upward
constexpr int kTileRowBytes = 4;  // one byte per plane

uint8_t shiftLeft(uint8_t v, unsigned count) { return count >= 8 ? 0 : uint8_t(v << count); }
uint8_t shiftRight(uint8_t v, unsigned count) { return count >= 8 ? 0 : uint8_t(v >> count); }

// How the brush cells shape a row: the row mask of a list entry of width w is a centred run
// whose length grows with w.
struct MaskShape {
  uint8_t kind, span;
  bool doubling;

  explicit MaskShape(const WorkSegment& seg)
      : kind(seg.byte(cell::kBrushKind)),
        span(seg.byte(cell::kMaskSpan)),
        doubling(seg.byte(cell::kMaskDoubling) == cell::kDoublingOn[0] &&
                 seg.byte(cell::kMaskDoubling.offset + 1) == cell::kDoublingOn[1]) {}

  uint8_t rowMask(uint8_t width) const {
    const unsigned cut = static_cast<uint8_t>(span - width);
    if (kind >= kWideKind) return shiftLeft(kWideMask, cut) & shiftRight(kWideMask, cut);
    const uint8_t m = shiftLeft(kNarrowMask, cut) & shiftRight(kNarrowMask, cut);
    return doubling ? shiftLeft(m, 1) : m;
  }
};

int listLength(const WorkSegment& seg) {
  int n = 0;
  while (n < cell::kBrushMaxRows && (seg.word(cell::kBrushRows.offset + 2 * n) & 0xFF) != 0) ++n;
  return n;
}

// Paints the masked pixels x.. of line `line` with the tile row at `rowAddress`. The tile row is
// aligned to the screen's byte columns, so each plane needs one 16-bit merge over the byte under
// x and its right neighbour (none past the right edge).
void paintRow(Page& page, WorkSegment& seg, int x, int line, uint8_t mask, uint16_t rowAddress) {
  seg.setWord(cell::kBrushRowAddress, rowAddress);
  const int column = x / 8;
  const int o = kRowBytes * line + column;
  uint16_t wide = static_cast<uint16_t>(mask << (8 - x % 8));
  if (column == kLastColumn) wide &= 0xFF00;
  const bool twoBytes = (wide & 0x00FF) != 0;
  for (int p = 0; p < kPlaneCount; ++p) {
    auto& plane = page.plane[p];
    const uint16_t pattern = static_cast<uint16_t>(seg.byte(rowAddress + p) * 0x0101);
    uint16_t v = static_cast<uint16_t>(plane[o] << 8 | (twoBytes ? plane[o + 1] : 0));
    v = static_cast<uint16_t>((v & ~wide) | (pattern & wide));
    plane[o] = static_cast<uint8_t>(v >> 8);
    if (twoBytes) plane[o + 1] = static_cast<uint8_t>(v);
  }
}

}  // namespace

void Engine::useFullFootprint() { seg_.setByte(cell::kBrushSingleRow, 0); }

void Engine::brushStamp(int xArg, int yArg) {
  const MaskShape shape(seg_);
  seg_.setByte(cell::kBrushKindCopy, shape.kind);
  if (shape.kind == kSinglePixelKind) seg_.setByte(cell::kBrushSingleRow, 1);
  // Single-row mode lasts for one stamp only, also one that stops early: otherwise the first
  // stamp after a skipped size-1 stamp would paint one pixel whatever the size.
  struct EndOfStamp {
    WorkSegment& seg;
    ~EndOfStamp() { seg.setByte(cell::kBrushSingleRow, 0); }
  } endOfStamp{seg_};

  // The pointer words as the routine sees them: unsigned, so stray values fall outside.
  const uint16_t x = static_cast<uint16_t>(xArg);
  const uint16_t y = static_cast<uint16_t>(yArg);
  seg_.setWord(cell::kBrushPointerX, x);
  seg_.setWord(cell::kBrushPointerY, y);
  const uint16_t offset = static_cast<uint16_t>(kRowBytes * y + x / 8);
  const uint16_t bit = x % 8;
  const uint16_t prevOffset = seg_.word(cell::kBrushPrevOffset);
  const uint16_t prevBit = seg_.word(cell::kBrushPrevBit);
  seg_.setWord(cell::kBrushBeforeOffset, prevOffset);
  seg_.setWord(cell::kBrushBeforeBit, prevBit);
  seg_.setWord(cell::kBrushPrevOffset, offset);
  seg_.setWord(cell::kBrushPrevBit, bit);
  if (offset == prevOffset && bit == prevBit) return;

  const uint16_t tile = static_cast<uint16_t>(
      cell::kTileTable.offset +
      brushTileOffset(seg_.byte(cell::kBankCell), seg_.byte(cell::kSwatchCell)));
  seg_.setWord(cell::kBrushTileAddress, tile);
  if (y >= kBrushBottom || x >= kBrushRight) return;

  const int n = listLength(seg_);
  const uint8_t tileRow = y % 8;
  const uint16_t order =
      static_cast<uint16_t>(cell::kRowOrderTable.offset + cell::kOrderRowBytes * tileRow);
  seg_.setByte(cell::kBrushTileRow, tileRow);
  seg_.setWord(cell::kBrushOrderRow, order);
  auto rowAddress = [&](int orderIndex) {
    return static_cast<uint16_t>(tile + kTileRowBytes *
                                            seg_.byte(static_cast<uint16_t>(order + orderIndex)));
  };

  Page& page = m_.gfx.drawing();
  if (seg_.byte(cell::kBrushSingleRow) != 0) {
    if (y < kScreenHeight) paintRow(page, seg_, x, y, kSinglePixel, rowAddress(0));
  } else {
    for (int j = 0; j < n; ++j) {  // the pointer's line and below
      const int line = y + j;
      const uint8_t width = static_cast<uint8_t>(seg_.word(cell::kBrushRows.offset + 2 * j));
      if (line < kScreenHeight) paintRow(page, seg_, x, line, shape.rowMask(width), rowAddress(j));
    }
    for (int j = 0; j < n; ++j) {  // the mirror image above
      const int line = y - 1 - j;
      if (line < 0) break;
      const uint8_t width = static_cast<uint8_t>(seg_.word(cell::kBrushRows.offset + 2 * j));
      if (line < kScreenHeight)
        paintRow(page, seg_, x, line, shape.rowMask(width), rowAddress(kOrderUpward + j));
    }
  }
  seg_.setByte(cell::kBrushRowCounter, cell::kBrushRowCounterIdle);
}

}  // namespace vd
