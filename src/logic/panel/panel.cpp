#include "logic/panel/panel.h"

#include <array>
#include <string_view>

#include "engine/cells.h"
#include "logic/edit/pattern_edit.h"
#include "logic/panel/paint_size.h"
#include "logic/shared/held_keys.h"
#include "logic/shared/jumps.h"
#include "platform/graphics.h"
#include "platform/sjis.h"
#include "platform/text_layer.h"

namespace vd {
namespace {

constexpr int kMaxOriginX = 512, kMaxOriginY = 271;
constexpr int kHelpLinesMaxY = 200;  // help lines only while they fit below the panel's origin
constexpr int kBlockSelectorNormal = 4, kBlockCountNormal = 4;
constexpr int kTilesPerBank = 16;
constexpr int kBanks = 2;

// The circular swatches: the grid's pitch and each swatch's half size.
constexpr int kGridPitchX = 24, kGridPitchY = 20;             // DLT, LI
constexpr int kSwatchHalfWidth = 10, kSwatchHalfHeight = 10;  // XXY, XYY

// The hit test: the rectangle around the swatch grid, relative to the origin, and the radius a
// click must stay strictly inside about the recorded centre.
constexpr int kHitLeft = 14, kHitRight = 116, kHitTop = 10, kHitBottom = 90;
constexpr int kGridCells = 4;  // columns and rows of the grid; the value 4 past its end is no cell
constexpr int kHitRadius = 10;

constexpr std::string_view kEscText = "\x1B", kSpaceText = " ";

struct HelpLine {
  int row;  // below the origin's text row
  std::string text;
};
struct Texts {
  std::array<HelpLine, 4> helpLines = {HelpLine{7, sj("ｾﾝﾀｸｶﾗｰ")}, HelpLine{8, sj("ﾀｲﾙｶﾗｰ[ESC]ｷｰ")},
                                       HelpLine{9, sj("F.EDIT[F･9]ｷｰ")},
                                       HelpLine{10, sj("ﾍﾟｲﾝﾄ[ｽﾍﾟｰｽ]ｷｰ")}};
};

}  // namespace

void Panel::placeAt(int16_t x, int16_t y) {
  originX_ = x > kMaxOriginX ? kMaxOriginX : static_cast<int16_t>(x - x % kCellWidth);
  originY_ = y > kMaxOriginY ? kMaxOriginY : y;
}

uint16_t Panel::bankTiles() const { return tileAddress(kTilesPerBank * bank_); }

void Panel::open() {
  ScreenOps& ops = ops_;
  // Releases made before the panel opened (clicks where nothing counts them) are not the
  // opening button's: the panel counts from zero.
  ops.countLeftReleases();
  const Session::Visit visit(session_, Place::kPanel);
  placeAt(ops.pointerX(), ops.pointerY());
  ops.hidePointer();
  ops.savePanelArea();
  paintSize_.drawPreview();
  if (session_.swatchShape() == SwatchShape::kSquare) {
    m_.gfx.box(originX_ + 15, originY_ + 7, originX_ + 112, originY_ + 88, 0);
    m_.gfx.box(originX_ + 71, originY_ + 88, originX_ + 97, originY_ + 114, 0);
  } else {
    // The size preview has left its unit window set: the ring is drawn in that window, which
    // puts it outside the viewport, so it does not show.
    m_.gfx.circle(originX_ + 92, originY_ + 106, 11, 0, std::monostate{});
  }
  if (originY_ <= kHelpLinesMaxY) {
    for (const HelpLine& h : shiftJisTexts<Texts>().helpLines) {
      m_.text.locate(originColumn(), originRow() + h.row);
      m_.text.print(h.text);
      m_.text.newline();
    }
  }
  ops.hidePointer();
  redrawSwatches();
  waitLeftRelease();
  // The panel loop: every way out but f9 returns to the main loop.
  for (;;) {
    const MouseState mouse = ops.pollMouse();
    if (!mouse.left && mouse.right) pick();
    if (mouse.left && !mouse.right) {
      waitLeftRelease();
      close();
      ops.showPointer();
      return;
    }
    const std::string ky = m_.inkey();  // KY
    if (ky == kEscText) {
      bank_ = (bank_ + 1) % kBanks;
      ops.hidePointer();
      redrawSwatches();
    }
    if (isHeld(m_, held::kF9)) {
      close();
      patternEdit_.open();
    }
    if (ky == kSpaceText) {
      close();
      ops.showPointer();
      return;
    }
    if (isHeld(m_, held::kX)) ops.modeByColourUnderPointer();
    if (const int size = PaintSize::sizeOfKey(ky); size != 0) {
      paintSize_.choose(size);
      ops.hidePointer();
      paintSize_.drawPreview();
      ops.showPointer();
    }
  }
}

void Panel::waitLeftRelease() {
  while (ops_.countLeftReleases() == 0) {
  }
}

void Panel::redrawSwatches() {
  PanelCells(seg_).setBank(bank_);
  engine_.recordSwatchCentres();
  if (session_.swatchShape() == SwatchShape::kSquare) {
    engine_.drawPanelSwatchGrid();
  } else {
    int t = kTilesPerBank * bank_, n = 0;
    for (int i = 1; i <= 4; ++i) {
      for (int j = 1; j <= 4; ++j) {
        const int x = originX_ + 4 + kGridPitchX * j, y = originY_ + 4 + kGridPitchY * i;
        m_.gfx.viewport(x - kSwatchHalfWidth, y - kSwatchHalfHeight, x + kSwatchHalfWidth,
                        y + kSwatchHalfHeight);
        m_.gfx.window(-1, -1, 1, 1);
        m_.gfx.circle(0, 0, 1, n, tiles_[t]);
        m_.gfx.circle(0, 0, 1, 7, std::monostate{});
        ++t;
        ++n;
      }
    }
  }
  tilePreview();
  ops_.showPointer();
}

void Panel::tilePreview() {
  WorkSegment& seg = seg_;
  const uint16_t tile = static_cast<uint16_t>(bankTiles() + kTileBytes * swatch_);
  if (session_.swatchShape() == SwatchShape::kSquare) {
    PanelCells cells(seg_);
    cells.setPreviewTile(tile);
    engine_.drawPanelTilePreview();
    cells.setBlockRun(kBlockSelectorNormal, kBlockCountNormal);
  } else {
    const std::string tileString = tileStringAt(seg, tile);  // TILE1
    m_.gfx.viewport(originX_ + 82, originY_ + 96, originX_ + 102, originY_ + 116);
    m_.gfx.window(-1, -1, 1, 1);
    m_.gfx.circle(0, 0, 1, swatch_, tileString);
  }
  ops_.showPointer();
}

void Panel::pick() {
  ScreenOps& ops = ops_;
  const PanelCells cells(seg_);
  ops.hidePointer();
  const int x = ops.pointerX(), y = ops.pointerY();
  if (x < originX_ + kHitLeft || x > originX_ + kHitRight || y < originY_ + kHitTop ||
      y > originY_ + kHitBottom) {
    ops.showPointer();
    return;
  }
  const int c = (x - originX_ - kHitLeft) / kGridPitchX;
  const int r = (y - originY_ - kHitTop) / kGridPitchY;
  if (c == kGridCells || r == kGridCells) {
    ops.showPointer();
    return;
  }
  // The selection changes only on a hit, so that the preview always shows the brush's tile.
  const int b = kGridCells * r + c;
  const int dx = x - cells.centre(b).x, dy = y - cells.centre(kGridCells * r).y;
  if (dx * dx + dy * dy >= kHitRadius * kHitRadius) {
    ops.showPointer();
    return;
  }
  swatch_ = b;
  PanelCells(seg_).setSwatch(b);
  tilePreview();
}

void Panel::close() {
  m_.text.setWindow(0, kTextRows, false);
  m_.text.clearWindow();
  ops_.hidePointer();
  engine_.restorePanelArea();
  ops_.resetMapping();
}

}  // namespace vd
