/*
 * Draws the fixed parts of the pattern-edit screen, graphics and text, each in its own pass. A
 * full draw does both, while a redraw repeats the text every time but the graphics only if the
 * page's revision, the background or the swatch shape differ from those noted by the last redraw.
 * The names can also be refreshed alone.
 */
#include "logic/edit/edit_screen.h"

#include <string>

#include "engine/routines.h"
#include "logic/shared/session.h"
#include "platform/graphics.h"
#include "platform/machine/machine.h"
#include "platform/sjis.h"
#include "platform/text_layer.h"

namespace vd {
namespace {

constexpr int kNameWidth = 8;

struct Texts {
  std::string header = sj("FILE ------- & ------- PATTERN EDIT ");
  std::string planes = sj("青 赤 緑 輝 青 赤 緑 輝");
  std::string hint = sj("FILE NAME ﾊ 8ﾊﾞｲﾄ入力｡[RETURN]ｷｰ");
  std::string pictureLabel = sj("ﾌｧｲﾙ名 :");
  std::string patternLabel = sj("ﾊﾟﾀｰﾝ名:");
  std::string paletteLabels[4] = {sj("ﾊﾟﾚｯﾄ:"), sj("ﾌﾞﾙｰ :"), sj("ﾚｯﾄﾞ :"), sj("ｸﾞﾘｰﾝ:")};
};

}  // namespace

void EditScreen::redraw() {
  m_.gfx.selectPages(1, 1);
  // Selecting the pages resets the viewport and the window mapping, so the frame drawn now is
  // the one the last redraw drew wherever its inputs and the page are the same.
  if (redrawn_ != frameNow()) drawFrame();
  drawLabels();
  // Noted only after the frame is drawn, so that the drawing's own changes to the page do not
  // count as a difference next time.
  redrawn_ = frameNow();
  m_.text.setWindow(kConsoleTop, kConsoleRows, true);
}

EditScreen::Frame EditScreen::frameNow() const {
  return {m_.gfx.revision(1), m_.gfx.background(), session_.swatchShape()};
}

void EditScreen::draw() {
  drawFrame();
  drawLabels();
}

void EditScreen::drawFrame() {
  Graphics& g = m_.gfx;
  g.clear();
  engine_.fillIntensityPlane();
  g.filledBox(0, 0, kScreenWidth - 1, 15, 1, std::monostate{});
  g.box(0, 305, kScreenWidth - 1, 382, 1);
  g.box(0, 383, kScreenWidth - 1, kScreenHeight - 1, 1);
  for (int i = 0; i < 4; ++i) {
    if (session_.swatchShape() == SwatchShape::kSquare)
      g.box(207, 37 + kSwatchPitch * i, 233, 63 + kSwatchPitch * i, 0);
    else
      g.circle(200, 44 + kSwatchPitch * i, 13, 0, std::monostate{});
  }
}

void EditScreen::drawLabels() {
  TextLayer& t = m_.text;
  const Texts& tx = shiftJisTexts<Texts>();
  t.locate(20, 0);
  t.setCursorVisible(true);
  t.print(tx.header);
  t.newline();
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) {
      // The four groups fill rows 2 to 17: the last label, i = 3 and k = 3, lands on row 17, just
      // above the hint.
      t.locate(1, 4 * i + 2 + k);
      t.print(tx.paletteLabels[k]);
    }
  t.locate(2, 18);
  t.print(tx.hint);
  t.locate(32, 1);
  t.print(tx.planes);
  t.locate(62, 3);
  t.print(tx.pictureLabel);
  t.locate(62, 5);
  t.print(tx.patternLabel);
  showNames();
}

void EditScreen::showNames() {
  TextLayer& t = m_.text;
  auto show = [&t](int row, const std::string& name) {
    t.locate(70, row);
    t.print(name);
    // The spaces wipe what a longer name left: a two-byte name is followed by six.
    t.printSpaces(kNameWidth - static_cast<int>(name.size()));
    t.newline();
  };
  show(5, session_.patternName());
  show(3, session_.pictureName());
}

}  // namespace vd
