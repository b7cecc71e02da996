#include "logic/panel/panel.h"

#include <array>
#include <string_view>

#include "logic/held_keys.h"
#include "logic/jumps.h"
#include "logic/program_state.h"
#include "platform/sjis.h"

namespace vd {
namespace {

constexpr int kMaxOriginX = 512, kMaxOriginY = 271;
constexpr int kHelpLinesMaxY = 200;  // help lines only while they fit below the panel's origin
constexpr int kBlockSelectorNormal = 4, kBlockCountNormal = 4;
constexpr uint16_t kBankBytes = 0x200;
constexpr int kBankCellStep = 4;  // the bank cell holds 4 x bank
constexpr int kTilesPerBank = 16;

// The hit test: the rectangle around the swatch grid, relative to the origin, and the radius a
// click must stay strictly inside about the recorded centre.
constexpr int kHitLeft = 14, kHitRight = 116, kHitTop = 10, kHitBottom = 90;
constexpr int kGridCells = 4;  // columns and rows of the grid; the value 4 past its end is no cell
constexpr int kHitRadius = 10;
constexpr int kCentreBytes = 4, kCentreYOffset = 2;  // an entry of the centre table: x, y words

constexpr std::string_view kEscText = "\x1B", kSpaceText = " ";

struct HelpLine {
  int row;  // below the origin's text row
  std::string text;
};
const std::array<HelpLine, 4>& helpLines() {
  static const std::array<HelpLine, 4> lines = {
      HelpLine{7, sj("ｾﾝﾀｸｶﾗｰ")}, HelpLine{8, sj("ﾀｲﾙｶﾗｰ[ESC]ｷｰ")},
      HelpLine{9, sj("F.EDIT[F･9]ｷｰ")}, HelpLine{10, sj("ﾍﾟｲﾝﾄ[ｽﾍﾟｰｽ]ｷｰ")}};
  return lines;
}

}  // namespace

void Panel::open() {
  Machine& m = p_.m;
  ScreenOps& ops = p_.ops;
  // The origin is on a whole text column.
  const int16_t x = ops.pointerX(), y = ops.pointerY();
  GX = x > kMaxOriginX ? kMaxOriginX : static_cast<int16_t>(x - x % kCellWidth);
  LX = y > kMaxOriginY ? kMaxOriginY : y;
  ops.hidePointer();
  ops.runRoutine(Routine::kAcm);
  p_.paint.drawPreview();
  if (p_.session.swatchShape() == SwatchShape::kSquare) {
    m.gfx.box(GX + 15, LX + 7, GX + 112, LX + 88, 0);
    m.gfx.box(GX + 71, LX + 88, GX + 97, LX + 114, 0);
  } else {
    // The size preview has left its unit window set: the ring is drawn in that window, which
    // puts it outside the viewport, so it does not show.
    m.gfx.circle(GX + 92, LX + 106, 11, 0, std::monostate{});
  }
  AXX = static_cast<float>(originColumn());
  BYY = static_cast<float>(originRow());
  if (LX <= kHelpLinesMaxY) {
    for (const HelpLine& h : helpLines()) {
      m.text.locate(static_cast<int>(AXX), static_cast<int>(BYY) + h.row);
      m.text.print(h.text);
      m.text.newline();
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
    const std::string ky = m.inkey();  // KY
    if (ky == kEscText) {
      C = C + 1;
      ops.hidePointer();
      if (C > 1) C = 0;
      redrawSwatches();
    }
    if (isHeld(m, held::kF9)) {
      close();
      p_.edit.open();
    }
    if (ky == kSpaceText) {
      close();
      ops.showPointer();
      return;
    }
    if (isHeld(m, held::kX)) ops.modeByColourUnderPointer();
    if (const int size = PaintSize::sizeOfKey(ky); size != 0) {
      p_.paint.R = static_cast<float>(size);
      p_.paint.apply();
      ops.hidePointer();
      p_.paint.drawPreview();
      ops.showPointer();
    }
  }
}

void Panel::waitLeftRelease() {
  while (p_.ops.countLeftReleases() == 0) {
  }
}

void Panel::redrawSwatches() {
  Machine& m = p_.m;
  WorkSegment& seg = p_.seg;
  BLOCK = static_cast<int16_t>(seg::kTileTable + kBankBytes * static_cast<int>(C));
  seg.setByte(seg::kBankCell, static_cast<uint8_t>(kBankCellStep * static_cast<int>(C)));
  p_.engine.run(Routine::kUsr1, 0);
  if (p_.session.swatchShape() == SwatchShape::kSquare) {
    p_.engine.run(Routine::kUsr4, 0);
  } else {
    int t = kTilesPerBank * static_cast<int>(C), n = 0;
    for (int i = 1; i <= 4; ++i) {
      for (int j = 1; j <= 4; ++j) {
        const int x = GX + 4 + 24 * j, y = LX + 4 + 20 * i;
        m.gfx.viewport(x - XXY, y - XYY, x + XXY, y + XYY);
        m.gfx.window(-1, -1, 1, 1);
        m.gfx.circle(0, 0, 1, n, p_.TILE2[t]);
        m.gfx.circle(0, 0, 1, 7, std::monostate{});
        ++t;
        ++n;
      }
    }
  }
  tilePreview();
  p_.ops.showPointer();
}

void Panel::tilePreview() {
  Machine& m = p_.m;
  WorkSegment& seg = p_.seg;
  const uint16_t tile = static_cast<uint16_t>(BLOCK + seg::kTileBytes * static_cast<int>(B));
  if (p_.session.swatchShape() == SwatchShape::kSquare) {
    seg.setWord(seg::kTileAddress, tile);
    p_.engine.run(Routine::kUsr5, 0);
    seg.setByte(seg::kBlockOriginSelector, kBlockSelectorNormal);
    seg.setByte(seg::kBlockCount, kBlockCountNormal);
  } else {
    p_.shell.TILE1 = tileStringAt(seg, tile);
    m.gfx.viewport(GX + 82, LX + 96, GX + 102, LX + 116);
    m.gfx.window(-1, -1, 1, 1);
    m.gfx.circle(0, 0, 1, static_cast<int>(B), p_.shell.TILE1);
  }
  p_.ops.showPointer();
}

void Panel::pick() {
  ScreenOps& ops = p_.ops;
  const WorkSegment& seg = p_.seg;
  ops.hidePointer();
  const int x = ops.pointerX(), y = ops.pointerY();
  if (x < GX + kHitLeft || x > GX + kHitRight || y < LX + kHitTop || y > LX + kHitBottom) {
    ops.showPointer();
    return;
  }
  const int c = (x - GX - kHitLeft) / DLT, r = (y - LX - kHitTop) / LI;
  if (c == kGridCells || r == kGridCells) {
    ops.showPointer();
    return;
  }
  // The selection changes only on a hit, so that the preview always shows the brush's tile.
  const int b = kGridCells * r + c;
  auto centre = [&seg](int entry, int offset) {
    return static_cast<int16_t>(
        seg.word(static_cast<uint16_t>(seg::kSwatchCentres + kCentreBytes * entry + offset)));
  };
  const int dx = x - centre(b, 0), dy = y - centre(kGridCells * r, kCentreYOffset);
  if (dx * dx + dy * dy >= kHitRadius * kHitRadius) {
    ops.showPointer();
    return;
  }
  B = static_cast<float>(b);
  p_.seg.setByte(seg::kSwatchCell, static_cast<uint8_t>(b));
  tilePreview();
}

void Panel::close() {
  Machine& m = p_.m;
  m.text.setWindow(0, kTextRows, false);
  m.text.clearWindow();
  p_.ops.hidePointer();
  p_.ops.runRoutine(Routine::kPscren);
  p_.ops.resetMapping();
}

}  // namespace vd
