/*
 * Runs the main screen one pass at a time: a pass polls the mouse, then tests the held keys, and
 * the caller loops. Painting, the panel, the prompts and the pattern editor are reached from
 * there, and a prompt holds the pass until it is answered. The STOP handler stands apart from the
 * pass and ends in the quit question.
 */
#include "logic/main/main_screen.h"

#include <string>

#include "logic/edit/pattern_edit.h"
#include "logic/shared/answers.h"
#include "platform/graphics.h"
#include "platform/sjis.h"
#include "platform/text_layer.h"

namespace vd {
namespace {

struct Texts {
  std::string keepOrClear = sj("保存ｼﾏｽｶ? Yes <- Y or No <- N ");
  std::string sizePrompt = sj("1 ｶﾗ 5ｦﾆｭｳﾘｮｸ");
};

struct TextPlace {
  int column, row;
};
constexpr TextPlace kMainPromptAt{1, 1}, kEditQuitAt{2, 22};
constexpr int kZMouseMode = 1;  // the Z key

}  // namespace

void MainScreen::pass() {
  ScreenOps& ops = ops_;
  const MouseState mouse = ops.pollMouse();
  // The right button alone stamps and ends the pass, so the held keys wait until it is up. With
  // both buttons down neither branch runs, but the keys are still tested.
  if (!mouse.left && mouse.right) {
    ops.hidePointer();
    ops.stampBrush();
    ops.showPointer();
    ops.delaySteps(session_.brushDelay());
    return;
  }
  if (mouse.left && !mouse.right) panel_.open();
  if (isHeld(m_, held::kX)) ops.modeByColourUnderPointer();
  if (isHeld(m_, held::kZ)) ops.setMouseMode(kZMouseMode);
  // The two toggles act once per press: a pass takes microseconds, so acting on every pass
  // would leave the result of a tap to chance.
  if (actOnce(f3Once_, held::kF3, {key::kF3})) {
    pointerShown_ = !pointerShown_;
    if (pointerShown_)
      ops.showPointer();
    else
      ops.hidePointer();
  }
  if (isHeld(m_, held::kF1)) keepOrClearPrompt();
  if (isHeld(m_, held::kShift)) paintSizePrompt();
  if (actOnce(atAndDOnce_, held::kAtAndD, {key::kAt, key::kD})) session_.toggleSwatchShape();
  if (isHeld(m_, held::kF9)) {
    m_.text.clearWindow();
    ops.hidePointer();
    patternEdit_.open();
  }
}

// Adds up the press counts of the keys, so a new press of either one counts: @ and D pressed once
// give 2 and act, and D pressed again gives 3 and acts again.
bool MainScreen::actOnce(OncePerPress& once, HeldKey keys, std::initializer_list<int> keyCodes) {
  uint32_t presses = 0;
  for (int code : keyCodes) presses += m_.keys.presses(code);
  return once.act(isHeld(m_, keys), presses);
}

void MainScreen::keepOrClearPrompt() {
  // Drops keys typed earlier, which would otherwise answer the question.
  while (!m_.inkey().empty()) {
  }
  ops_.hidePointer();
  m_.setBuzzer(true);
  m_.text.locate(kMainPromptAt.column, kMainPromptAt.row);
  m_.text.setCursorVisible(false);
  m_.text.print(shiftJisTexts<Texts>().keepOrClear);
  for (;;) {
    const std::string k = m_.keyWait(1);
    if (isNo(k)) {
      m_.gfx.selectPages(0, 0);
      m_.text.clearWindow();
      m_.gfx.clear();
      session_.startNewPicture();
      break;
    }
    // Yes only removes the prompt; the picture stays.
    if (isYes(k)) {
      m_.text.clearWindow();
      break;
    }
  }
  m_.setBuzzer(false);
  ops_.showPointer();
}

void MainScreen::paintSizePrompt() {
  m_.text.locate(kMainPromptAt.column, kMainPromptAt.row);
  m_.text.setCursorVisible(false);
  m_.text.print(shiftJisTexts<Texts>().sizePrompt);
  int size = 0;
  {
    const Session::Visit visit(session_, Place::kPrompt);
    // 0 stands for no size chosen, so polling goes on.
    while ((size = PaintSize::sizeOfKey(m_.inkey())) == 0) {
    }
  }
  paintSize_.choose(size);
  while (!m_.inkey().empty()) {
  }
}

void MainScreen::stopHandler() {
  m_.text.clearWindow();
  if (session_.screen() == Screen::kMain)
    m_.text.locate(panel_.originColumn(), panel_.originRow());
  else
    m_.text.locate(kEditQuitAt.column, kEditQuitAt.row);
  quit_.question();
}

}  // namespace vd
