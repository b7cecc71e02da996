/*
 * Shows the tile panel at the mouse position and runs its own input loop until a click or key
 * closes it. open fixes the origin GX, LX, from which drawing and hit tests are measured, and
 * redrawSwatches sets BLOCK for the current bank C before tilePreview uses it. pick turns a click
 * into the tile number B and refreshes the preview. RAD selects between engine routines and
 * circles for the drawing.
 */
#include "tiles/panel.h"

#include <array>

#include "platform/sjis.h"
#include "shell/control.h"
#include "shell/program_state.h"

namespace vd {
namespace {

constexpr int kMaxOriginX = 512, kMaxOriginY = 271;
constexpr int kHelpLinesMaxY = 200;  // help lines only while they fit below the panel's origin
constexpr uint8_t kF9Alone = 0xDF, kXAlone = 0xFE;
constexpr int kBlockSelectorNormal = 4, kBlockCountNormal = 4;
// 16 tiles of 32 bytes make one bank, 0x200 bytes.
constexpr uint16_t kBankBytes = 0x200;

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
  ShellOps& ops = p_.ops;
  // The origin is rounded down to a multiple of 8 so that it falls on a text column: x 347 gives
  // 344, column 43. The limit 512 is itself such a multiple. rec must still hold the position from
  // the last mouse poll.
  GX = ops.rec.cx > kMaxOriginX ? kMaxOriginX : static_cast<int16_t>(ops.rec.cx - ops.rec.cx % 8);
  LX = ops.rec.dx > kMaxOriginY ? kMaxOriginY : ops.rec.dx;
  ops.hidePointer();
  ops.runRoutine(Routine::kAcm);
  p_.paint.drawPreview();
  if (p_.shell.RAD == 2) {
    m.gfx.box(GX + 15, LX + 7, GX + 112, LX + 88, 0);
    m.gfx.box(GX + 71, LX + 88, GX + 97, LX + 114, 0);
  } else {
    // The size preview has left its unit window set: the ring is drawn in that window, which
    // puts it outside the viewport, so it does not show.
    m.gfx.circle(GX + 92, LX + 106, 11, 0, std::monostate{});
  }
  AXX = static_cast<float>(GX / 8);
  BYY = static_cast<float>(LX / 16);
  // At LX 200 the origin's text row is 12 and the last help line lands on row 22. At 240 it would
  // be row 25, where locate raises error 5.
  if (LX <= kHelpLinesMaxY) {
    for (const HelpLine& h : helpLines()) {
      m.text.locate(static_cast<int>(AXX), static_cast<int>(BYY) + h.row);
      m.text.print(h.text);
      m.text.newline();
    }
  }
  ops.hidePointer();
  redrawSwatches();
  // Waits for the opening click to be released, since the loop below would take the same press as
  // the one that closes the panel.
  do ops.countLeftReleases();
  while (ops.rec.bx == 0);
  // The panel loop: every way out but f9 returns to the main loop.
  for (;;) {
    ops.pollMouse();
    if (ops.rec.ax == 0 && ops.rec.bx == 1) pick();
    if (ops.rec.ax == 1 && ops.rec.bx == 0) {
      // The release is awaited here too, or the main loop would see the button still down and open
      // the panel again.
      do ops.countLeftReleases();
      while (ops.rec.bx == 0);
      close();
      ops.showPointer();
      return;
    }
    p_.shell.KY = m.inkey();
    const std::string& ky = p_.shell.KY;
    if (ky == "\x1B") {
      // C alternates between bank 0 and bank 1.
      C = C + 1;
      ops.hidePointer();
      if (C > 1) C = 0;
      redrawSwatches();
    }
    if (m.scanGroup(group::kBsToIns) == kF9Alone) {
      close();
      p_.edit.open();
    }
    if (ky == " ") {
      close();
      ops.showPointer();
      return;
    }
    if (m.scanGroup(group::kXToMinus) == kXAlone) ops.modeByColourUnderPointer();
    if (ky.size() == 1 && ky[0] >= '1' && ky[0] <= '5') {
      p_.paint.R = static_cast<float>(ky[0] - '0');
      p_.paint.apply();
      ops.hidePointer();
      p_.paint.drawPreview();
      ops.showPointer();
    }
  }
}

void Panel::redrawSwatches() {
  Machine& m = p_.m;
  WorkSegment& seg = p_.seg;
  // For C = 1 the bank starts 0x200 past the table, the bank cell holds 4 and the strings used are
  // TILE2[16] to TILE2[31].
  BLOCK = static_cast<int16_t>(seg::kTileTable + kBankBytes * static_cast<int>(C));
  seg.setByte(seg::kBankCell, static_cast<uint8_t>(4 * static_cast<int>(C)));
  p_.engine.run(Routine::kUsr1, 0);
  if (p_.shell.RAD == 2) {
    p_.engine.run(Routine::kUsr4, 0);
  } else {
    int t = 16 * static_cast<int>(C), n = 0;
    for (int i = 1; i <= 4; ++i) {
      for (int j = 1; j <= 4; ++j) {
        // Centres lie 24 pixels apart across and 20 down, from (GX + 28, LX + 24) to (GX + 100, LX
        // + 84). The unit window then makes a circle of radius 1 fill each viewport.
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
  // With C = 1 and B = 5 the tile is at 0x200 + 0xA0 = 0x2A0 past the table.
  const uint16_t tile = static_cast<uint16_t>(BLOCK + 32 * static_cast<int>(B));
  if (p_.shell.RAD == 2) {
    seg.setWord(seg::kTileAddress, tile);
    p_.engine.run(Routine::kUsr5, 0);
    seg.setByte(seg::kBlockOriginSelector, kBlockSelectorNormal);
    seg.setByte(seg::kBlockCount, kBlockCountNormal);
  } else {
    // TILE1 also held the title's credit during start-up; from here on it carries the selected
    // tile's bytes.
    p_.shell.TILE1 = tileStringAt(seg, tile);
    m.gfx.viewport(GX + 82, LX + 96, GX + 102, LX + 116);
    m.gfx.window(-1, -1, 1, 1);
    m.gfx.circle(0, 0, 1, static_cast<int>(B), p_.shell.TILE1);
  }
  p_.ops.showPointer();
}

void Panel::pick() {
  ShellOps& ops = p_.ops;
  const WorkSegment& seg = p_.seg;
  // Each way out shows the pointer again, a hit through tilePreview.
  ops.hidePointer();
  const int x = ops.rec.cx, y = ops.rec.dx;
  if (x < GX + 14 || x > GX + 116 || y < LX + 10 || y > LX + 90) {
    ops.showPointer();
    return;
  }
  const int c = (x - GX - 14) / DLT, r = (y - LX - 10) / LI;
  // The box includes its far edges, where the division can give 4, one past the last column or
  // row.
  if (c == 4 || r == 4) {
    ops.showPointer();
    return;
  }
  // The selection changes only on a hit, so that the preview always shows the brush's tile.
  const int b = 4 * r + c;
  // Entries are 4 bytes, x word then y word. The y comes from the first entry of the row: b = 11
  // reads x at offset 44 and y at 34.
  const int centreX =
      static_cast<int16_t>(seg.word(static_cast<uint16_t>(seg::kSwatchCentres + 4 * b)));
  const int centreY =
      static_cast<int16_t>(seg.word(static_cast<uint16_t>(seg::kSwatchCentres + 4 * (4 * r) + 2)));
  const int dx = x - centreX, dy = y - centreY;
  // A hit must lie less than 10 pixels from the centre: offsets 6 and 7 give 85 and count, 6 and 8
  // give 100 and miss.
  if (dx * dx + dy * dy >= 100) {
    ops.showPointer();
    return;
  }
  B = static_cast<float>(b);
  // The engine's copy of B, to be kept equal to it.
  p_.seg.setByte(seg::kSwatchCell, static_cast<uint8_t>(b));
  tilePreview();
}

// Leaves the pointer hidden; a caller going back to the main loop shows it again. Resetting the
// mapping drops the viewport and window set by the swatches.
void Panel::close() {
  Machine& m = p_.m;
  m.text.setWindow(0, 25, false);
  m.text.clearWindow();
  p_.ops.hidePointer();
  p_.ops.runRoutine(Routine::kPscren);
  p_.ops.resetMapping();
}

}  // namespace vd
