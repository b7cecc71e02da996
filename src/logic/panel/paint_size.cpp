#include "logic/panel/paint_size.h"

#include "engine/cells.h"
#include "logic/panel/panel.h"
#include "platform/graphics.h"
#include "platform/machine/machine.h"
#include "platform/sjis.h"
#include "platform/text_layer.h"

namespace vd {
namespace {

struct Texts {
  std::string sizeNotice = sj("ﾍﾟｲﾝﾄｻｲｽﾞ= ");
};

// Brush cells written for each paint size; -1 leaves a cell as it was.
struct SizeCells {
  uint8_t kind;
  int span;
  int doubling;   // 1 on, 0 off, -1 kept
  int listBytes;  // of the size's row list
  int16_t hotX;
};
constexpr SizeCells kSizes[] = {
    {1, -1, -1, 0, 3},  // 1: a single pixel
    {4, 4, 1, 7, 3},    // 2: 2 x 2
    {6, 4, 0, 7, 2},    // 3: 4-pixel disc
    {7, 8, -1, 13, 0},  // 4: 8-pixel disc
    {8, 8, -1, 9, 0},   // 5: 8 x 8 square
};
constexpr int kNoticeTenths = 10;

// The preview, relative to the panel origin: its centre, the half size of its 17 x 17
// background and of the 9 x 9 square of size 5.
constexpr int kPreviewX = 62, kPreviewY = 103;
constexpr int kBackgroundHalf = 8, kSquareHalf = 4;

}  // namespace

// The length test comes first, so an empty string gives 0 without its first character being read.
int PaintSize::sizeOfKey(std::string_view typed) {
  if (typed.size() != 1 || typed[0] < '0' + kSmallest || typed[0] > '0' + kLargest) return 0;
  return typed[0] - '0';
}

// The size is stored even when it is outside 1..5; apply then returns early and the preview draws
// just its background.
void PaintSize::choose(int size) {
  size_ = size;
  apply();
}

void PaintSize::apply() {
  BrushSettings brush(seg_);
  ScreenOps& ops = ops_;
  const int size = size_;
  if (size < kSmallest || size > kLargest) return;
  const SizeCells& cells = kSizes[size - 1];
  ops.hidePointer();
  brush.setKind(cells.kind);
  if (size == 1) brush.clearRows();
  m_.text.locate(panel_.originColumn(), panel_.originRow());  // also from the main loop
  m_.text.print(shiftJisTexts<Texts>().sizeNotice);
  m_.text.printNumber(static_cast<float>(size_));
  m_.text.newline();
  ops.setPointerHotX(cells.hotX);
  if (size >= 2) {
    brush.setMaskSpan(static_cast<uint8_t>(cells.span));
    if (cells.doubling >= 0) brush.setMaskDoubling(cells.doubling == 1);
    brush.takeRowsOfSize(size, cells.listBytes);
    if (size == 2) engine_.useFullFootprint();
  }
  m_.text.setCursorVisible(false);
  m_.setTimeLimit(kNoticeTenths);
  std::string dropped;
  m_.lineInput("", dropped);
  m_.text.clearWindow();
  ops.showPointer();
}

// In the circular case the viewport and unit window stay set on return, so later drawing is mapped
// through them until they are reset.
void PaintSize::drawPreview() {
  Graphics& g = m_.gfx;
  const int cx = panel_.originX() + kPreviewX, cy = panel_.originY() + kPreviewY;
  const bool circular = session_.swatchShape() == SwatchShape::kCircular;
  const int size = size_;
  const int b = kBackgroundHalf, q = kSquareHalf;
  if (circular) {
    g.viewport(cx - b, cy - b, cx + b, cy + b);
    g.window(-1, -1, 1, 1);
    g.circle(0, 0, 1, 0, 8);
  } else {
    g.filledBox(cx - b, cy - b, cx + b, cy + b, 0, 8);
  }
  if (size == 1) {
    if (circular) {
      g.viewport(cx - 1, cy - 1, cx + 1, cy + 1, 8);
      g.window(-1, -1, 1, 1);
      g.pset(0, 0, 0);
    } else {
      g.pset(cx, cy, 0);
    }
  } else if (size >= 2 && size <= 4) {
    if (circular) {
      g.viewport(cx - size, cy - size, cx + size, cy + size, 8);
      g.window(-1, -1, 1, 1);
      g.circle(0, 0, 1, 1, 0);
    } else {
      g.circle(cx, cy, size, 1, 0);
    }
  } else if (size == kLargest) {
    if (circular) {
      g.viewport(cx - q, cy - q, cx + q, cy + q, 8, 1);
      g.window(-1, -1, 1, 1);
      // Radius 2 reaches past the window's corners, about 1.41 from the centre, so the fill covers
      // the whole viewport as a square and the ring falls outside.
      g.circle(0, 0, 2, 0, 0);
    } else {
      g.filledBox(cx - q, cy - q, cx + q, cy + q, 1, 0);
    }
  }
}

}  // namespace vd
