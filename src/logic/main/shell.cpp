#include "logic/main/shell.h"

#include <string_view>

#include "logic/held_keys.h"
#include "logic/jumps.h"
#include "logic/program_state.h"
#include "platform/sjis.h"

namespace vd {
namespace {

struct Texts {
  std::string loading = sj("処理中");
  std::string title = sj("ＧＲＡＰＨＩＣ ＶＥＬＤＲＡＮ");
  std::string welcome = sj("どうぞ始めてください！");
  std::string versionPrefix = "Ver.";
  std::string author = sj(" 著作者 ");
  std::string keepOrClear = sj("保存ｼﾏｽｶ? Yes <- Y or No <- N ");
  std::string sizePrompt = sj("1 ｶﾗ 5ｦﾆｭｳﾘｮｸ");
};
const Texts& texts() {
  static const Texts t;
  return t;
}

// Function-key texts while the painter runs.
constexpr std::string_view kPainterKeys[] = {"REPOSE", "",       "ONOFF", "",     "xxxxx",
                                             "",       "SCOLOR", "",      "EDIT", ""};

constexpr std::string_view kBackdrop =
    "4444111144441111444411114444111122226666222266662222666622226666";
constexpr int kBackdropColumns = 20, kBackdropRows = 12, kBackdropX = 240, kBackdropY = 32;
constexpr int kCellPixels = 8;  // a backdrop cell is 8 x 8 pixels, one pattern digit each

// Where the start-up texts stand on the text layer.
struct TextPlace {
  int column, row;
};
constexpr TextPlace kLoadingAt{36, 12}, kTitleAt{25, 1}, kWelcomeAt{30, 12}, kVersionAt{52, 22};
constexpr TextPlace kMainPromptAt{1, 1}, kEditQuitAt{2, 22};
constexpr int kStartWindowRows = kFunctionKeyRow;  // the rows above the function-key row
constexpr int kPointerStart = 30;                  // the pointer starts at (30, 30)
constexpr int kStartMouseMode = 2;
constexpr int kZMouseMode = 1;  // the Z key

// The pointer pattern: 32 rows of two bytes, a bar with a round opening in rows 11 to 19.
constexpr int kBarRowsAbove = 11, kBarRowsBelow = 12;
constexpr uint8_t kOpening[] = {0x81, 0x00, 0x3C, 0x00, 0x42, 0x00, 0x91, 0x00, 0xA9,
                                0x00, 0x91, 0x00, 0x42, 0x00, 0x3C, 0x00, 0x81, 0x00};
constexpr int kHotX = 3;  // the centre of the diamond in the opening (its row is always 15)

constexpr std::string_view kCredit = "veldran team";  // 13 cells at most fit the title line
constexpr int64_t kTitleWaitMicros = 1500000;  // the title stays up 1.5 s unless a key ends it

}  // namespace

void Shell::startup() {
  Machine& m = p_.m;
  ScreenOps& ops = p_.ops;
  const Texts& tx = texts();
  // Text layer and graphics screen; the shared state starts from the members' initialisers.
  m.text.setWindow(0, kStartWindowRows, false);
  m.text.clearWindow();
  m.gfx.selectPages(0, 0);
  m.gfx.clear();
  TILE1 = std::string(kCredit);
  for (int k = 0; k < kFunctionKeys; ++k)
    if (!kPainterKeys[k].empty()) m.text.setFunctionKeyText(k + 1, kPainterKeys[k]);
  // From here on STOP asks whether to quit, wherever the program is.
  m.setStopHandler([this] { stopHandler(); });
  m.armStop(true);
  // The loading backdrop, one pixel at a time, in the colours the display holds now.
  m.text.setColor(0);
  m.gfx.setBackground(7);
  m.gfx.startPaletteMode();
  m.gfx.clear();
  m.text.locate(kLoadingAt.column, kLoadingAt.row);
  m.text.print(tx.loading);
  for (int r = 0; r < kBackdropRows; ++r)
    for (int c = 0; c < kBackdropColumns; ++c)
      for (int dy = 0; dy < kCellPixels; ++dy)
        for (int dx = 0; dx < kCellPixels; ++dx)
          m.gfx.pset(kBackdropX + kCellPixels * c + dx, kBackdropY + kCellPixels * r + dy,
                     kBackdrop[kCellPixels * dy + dx] - '0');
  // The work segment: routine image, default tiles; then the tile strings and pointer pattern.
  loadRoutineImage(p_.seg);
  fillDefaultTiles(p_.seg);
  rebuildTileStrings(p_.seg, p_.TILE2);
  // The whole screen at scale 1, and the mouse over all of it.
  m.gfx.selectPages(0, 0);
  ops.resetMapping();
  m.mouse.start();
  ops.setPointerShape(kHotX, pointerPattern());
  ops.setMouseMode(kStartMouseMode);
  ops.setMouseRange(0, 0, kScreenWidth - 1, kScreenHeight - 1);
  // The title; it stays on the text layer until something clears the text.
  m.text.locate(kTitleAt.column, kTitleAt.row);
  m.text.print(tx.title);
  m.text.newline();
  m.text.locate(kWelcomeAt.column, kWelcomeAt.row);
  m.text.print(tx.welcome);
  m.text.newline();
  m.text.locate(kVersionAt.column, kVersionAt.row);
  m.text.print(tx.versionPrefix + VERN + tx.author + TILE1);
  m.text.newline();
  // A short wait that the first typed character ends; the character is used up.
  const int64_t start = m.host.nowMicros();
  do {
    m.host.wakeBy(start + kTitleWaitMicros);
  } while (m.inkey().empty() && m.host.nowMicros() - start < kTitleWaitMicros);
  m.gfx.clear();
  ops.showPointerAt(kPointerStart, kPointerStart);
  p_.palette.loadDefault();
}

std::string Shell::pointerPattern() {
  const std::string barRow("\xFF\x00", 2);
  std::string mfm;
  for (int i = 0; i < kBarRowsAbove; ++i) mfm += barRow;
  for (uint8_t b : kOpening) mfm += static_cast<char>(b);
  for (int i = 0; i < kBarRowsBelow; ++i) mfm += barRow;
  return mfm;
}

void Shell::mainPass() {
  Machine& m = p_.m;
  ScreenOps& ops = p_.ops;
  const MouseState mouse = ops.pollMouse();
  if (!mouse.left && mouse.right) {
    ops.hidePointer();
    ops.runRoutine(Routine::kPscre);
    ops.showPointer();
    ops.delaySteps(p_.session.brushDelay());
    return;
  }
  if (mouse.left && !mouse.right) p_.panel.open();
  if (isHeld(m, held::kX)) ops.modeByColourUnderPointer();
  if (isHeld(m, held::kZ)) ops.setMouseMode(kZMouseMode);
  // The two toggles act once per press: a pass takes microseconds, so acting on every pass
  // would leave the result of a tap to chance.
  if (actOnce(f3Once_, held::kF3, {key::kF3})) {
    if (CRONOF == "ON") {
      CRONOF = "OFF";
      ops.hidePointer();
    } else {
      CRONOF = "ON";
      ops.showPointer();
    }
  }
  if (isHeld(m, held::kF1)) keepOrClearPrompt();
  if (isHeld(m, held::kShift)) paintSizePrompt();
  if (actOnce(atAndDOnce_, held::kAtAndD, {key::kAt, key::kD})) p_.session.toggleSwatchShape();
  if (isHeld(m, held::kF9)) {
    m.text.clearWindow();
    ops.hidePointer();
    p_.edit.open();
  }
}

bool Shell::actOnce(OncePerPress& once, HeldKey keys, std::initializer_list<int> keyCodes) {
  uint32_t presses = 0;
  for (int code : keyCodes) presses += p_.m.keys.presses(code);
  return once.act(isHeld(p_.m, keys), presses);
}

void Shell::keepOrClearPrompt() {
  Machine& m = p_.m;
  while (!m.inkey().empty()) {
  }
  p_.ops.hidePointer();
  m.setBuzzer(true);
  m.text.locate(kMainPromptAt.column, kMainPromptAt.row);
  m.text.setCursorVisible(false);
  m.text.print(texts().keepOrClear);
  for (;;) {
    const std::string k = m.keyWait(1);
    if (k == "N" || k == "n") {
      m.gfx.selectPages(0, 0);
      m.text.clearWindow();
      m.gfx.clear();
      p_.session.startNewPicture();
      break;
    }
    if (k == "Y" || k == "y") {
      m.text.clearWindow();
      break;
    }
  }
  m.setBuzzer(false);
  p_.ops.showPointer();
}

void Shell::paintSizePrompt() {
  Machine& m = p_.m;
  m.text.locate(kMainPromptAt.column, kMainPromptAt.row);
  m.text.setCursorVisible(false);
  m.text.print(texts().sizePrompt);
  for (;;) {
    if (const int size = PaintSize::sizeOfKey(m.inkey()); size != 0) {
      p_.paint.R = static_cast<float>(size);
      break;
    }
  }
  p_.paint.apply();
  while (!m.inkey().empty()) {
  }
}

void Shell::stopHandler() {
  Machine& m = p_.m;
  m.text.clearWindow();
  if (p_.session.screen() == Screen::kMain)
    m.text.locate(static_cast<int>(p_.panel.AXX), static_cast<int>(p_.panel.BYY));
  else
    m.text.locate(kEditQuitAt.column, kEditQuitAt.row);
  p_.quit.question();
}

}  // namespace vd
