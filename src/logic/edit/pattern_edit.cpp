#include "logic/edit/pattern_edit.h"

#include <string_view>

#include "logic/held_keys.h"
#include "logic/program_state.h"
#include "platform/sjis.h"

namespace vd {
namespace {

constexpr int kNameWidth = 8;
constexpr int kSwatchPitch = 64;  // lines between the four swatches

// Typed keys of the key loop; code 12 is HOME CLR or CTRL+L.
constexpr std::string_view kEscText = "\x1B", kSpaceText = " ", kListingText = "#",
                           kLeaveText = "\x0C";

struct Texts {
  std::string header = sj("FILE ------- & ------- PATTERN EDIT ");
  std::string planes = sj("青 赤 緑 輝 青 赤 緑 輝");
  std::string hint = sj("FILE NAME ﾊ 8ﾊﾞｲﾄ入力｡[RETURN]ｷｰ");
  std::string pictureLabel = sj("ﾌｧｲﾙ名 :");
  std::string patternLabel = sj("ﾊﾟﾀｰﾝ名:");
  std::string files = sj(" FILES ");
  std::string paletteLabels[4] = {sj("ﾊﾟﾚｯﾄ:"), sj("ﾌﾞﾙｰ :"), sj("ﾚｯﾄﾞ :"), sj("ｸﾞﾘｰﾝ:")};
};

}  // namespace

void PatternEdit::open() {
  redraw();
  p_.session.enter(Screen::kPatternEdit);
  keyLoop();
}

void PatternEdit::redraw() {
  p_.m.gfx.selectPages(1, 1);
  draw();
  p_.m.text.setWindow(kConsoleTop, kConsoleRows, true);
}

void PatternEdit::draw() {
  Machine& m = p_.m;
  Graphics& g = m.gfx;
  TextLayer& t = m.text;
  const Texts& tx = shiftJisTexts<Texts>();
  g.clear();
  p_.engine.run(Routine::kUsr6, 0);
  g.filledBox(0, 0, kScreenWidth - 1, 15, 1, std::monostate{});
  t.locate(20, 0);
  t.setCursorVisible(true);
  t.print(tx.header);
  t.newline();
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) {
      t.locate(1, 4 * i + 2 + k);
      t.print(tx.paletteLabels[k]);
    }
  g.box(0, 305, kScreenWidth - 1, 382, 1);
  g.box(0, 383, kScreenWidth - 1, kScreenHeight - 1, 1);
  t.locate(2, 18);
  t.print(tx.hint);
  t.locate(32, 1);
  t.print(tx.planes);
  for (int i = 0; i < 4; ++i) {
    if (p_.session.swatchShape() == SwatchShape::kSquare)
      g.box(207, 37 + kSwatchPitch * i, 233, 63 + kSwatchPitch * i, 0);
    else
      g.circle(200, 44 + kSwatchPitch * i, 13, 0, std::monostate{});
  }
  t.locate(62, 3);
  t.print(tx.pictureLabel);
  t.locate(62, 5);
  t.print(tx.patternLabel);
  showNames();
}

void PatternEdit::showNames() {
  TextLayer& t = p_.m.text;
  auto show = [&t](int row, const std::string& name) {
    t.locate(70, row);
    t.print(name);
    t.printSpaces(kNameWidth - static_cast<int>(name.size()));
    t.newline();
  };
  show(5, p_.session.patternName());
  show(3, p_.session.pictureName());
}

void PatternEdit::keyLoop() {
  Machine& m = p_.m;
  for (;;) {
    const std::string typed = m.inkey();  // KY
    if (typed == kEscText) tileEditor();
    if (typed == kSpaceText && p_.menu.open() == AfterOperation::kNextPass) continue;
    if (typed == kListingText && directoryListing() == AfterOperation::kNextPass) continue;
    if (typed == kLeaveText) leave();
    if (isHeld(m, held::kF7)) p_.paletteEditor.open();
  }
}

void PatternEdit::leave() {
  Machine& m = p_.m;
  m.gfx.selectPages(0, 0);
  m.text.setWindow(0, kTextRows, false);
  m.text.clearWindow();
  p_.palette.reapply();
  p_.ops.backToMain();
}

void PatternEdit::tileEditor() {
  WorkSegment& seg = p_.seg;
  seg.setByte(seg::kLastKey, 0);
  seg.setByte(seg::kResumeCell, 0);
  for (;;) {
    p_.engine.run(Routine::kUsr0, 0);
    if (seg.byte(seg::kLastKey) == seg::kEscKey) {
      rebuildTileStrings(seg, p_.TILE2);
      return;
    }
    seg.setByte(seg::kResumeCell, 1);
    redrawSwatches();
  }
}

void PatternEdit::redrawSwatches() {
  if (p_.session.swatchShape() == SwatchShape::kSquare) {
    p_.engine.run(Routine::kUsr3, 0);
    return;
  }
  Graphics& g = p_.m.gfx;
  int n = p_.seg.byte(seg::kFirstTileCopy);
  const uint16_t a = p_.seg.word(seg::kTileAddress);
  for (int i = 0; i < 4; ++i) {
    TILE = tileStringAt(p_.seg, static_cast<uint16_t>(a + 32 * i));
    g.viewport(188, 32 + kSwatchPitch * i, 212, 56 + kSwatchPitch * i);
    g.window(-1, -1, 1, 1);
    g.circle(0, 0, 1, n, TILE);
    n = n > 14 ? 0 : n + 1;
  }
}

AfterOperation PatternEdit::directoryListing() {
  Machine& m = p_.m;
  p_.ops.resetMapping();
  DDF.clear();
  m.text.clearWindow();
  m.text.locate(6, 21);
  m.fieldInput(shiftJisTexts<Texts>().files, false, {&DDF});
  if (DDF.empty()) return AfterOperation::kRestOfPass;
  m.gfx.filledBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, 1, 13);
  m.text.setWindow(0, 24, true);
  m.text.clearWindow();
  return p_.fileOperation.run([&] {
    // The listing makes no input query, so the host gets its turn after each entry: a STOP
    // pressed meanwhile ends the listing, and its handler runs at the next input query.
    m.dos.listDirectory(DDF, m.text, [&m] {
      m.host.breathe();
      return m.stopPending();
    });
    while (m.inkey().empty()) {
    }
    m.text.clearWindow();
    m.text.setWindow(kConsoleTop, kConsoleRows, true);
    draw();
  });
}

}  // namespace vd
