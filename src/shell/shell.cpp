/*
 * Drives the painter from its title screen to its end. startup prepares the screens, work segment,
 * mouse and title in a fixed order; mainPass is then one round of mouse and key tests, which hands
 * over to the panel, a prompt or the pattern editor. Mouse calls share the register record
 * ops.rec, so its fields are loaded just before a call and read before another one replaces them.
 * Exceptions carry control out of nested loops: MachineError brings an error number to
 * fileOperation, BackToEditLoop leaves a file operation, and ProgramEnd ends the run.
 */
#include "shell/shell.h"

#include <string_view>

#include "platform/error.h"
#include "platform/sjis.h"
#include "shell/control.h"
#include "shell/program_state.h"

namespace vd {
namespace {

// Key tests of the main loop: group number and the exact byte it must read.
struct KeyTest {
  int group;
  uint8_t value;
};
constexpr KeyTest kKeyX{group::kXToMinus, 0xFE};
constexpr KeyTest kKeyZ{group::kXToMinus, 0xFB};
constexpr KeyTest kKeyF3{group::kStopToEsc, 0xF7};
constexpr KeyTest kKeyF1{group::kStopToEsc, 0xFD};
constexpr KeyTest kKeyShift{group::kModifiers, 0xBF};
// 0xEE has two bits clear where the other values here have one, so this test needs a pair of keys
// of the group held together.
constexpr KeyTest kKeyAtD{group::kLettersAtToG, 0xEE};
constexpr KeyTest kKeyF9{group::kBsToIns, 0xDF};

// 150 tenths give 15 seconds for the answer to the quit question.
constexpr int kQuitTimeLimit = 150;  // tenths of a second

struct Texts {
  std::string keepOrClear = sj("保存ｼﾏｽｶ? Yes <- Y or No <- N ");
  std::string sizePrompt = sj("1 ｶﾗ 5ｦﾆｭｳﾘｮｸ");
  std::string quitPrompt = sj(" 終了 :Y =");
};
// The strings are converted once, on the first call, and stay valid for the rest of the run.
const Texts& texts() {
  static const Texts t;
  return t;
}

// Messages of the file-error handler; numbers without one show nothing.
struct ErrorMessage {
  int number;
  std::string_view text;
  // True closes files 1 and 2 before the wait for RETURN.
  bool closesFiles;
};
constexpr ErrorMessage kErrorMessages[] = {
    {69, "BAT ALLOCATION TABLE ｼｭｳﾌｸ [RETURN]ｷｰ", false},
    {70, "BAT ALLOCATION TABLE ｼｭｳﾌｸ [RETURN]ｷｰ", false},
    {err::kAlreadyOpen, "FILE OPEN ERROR [RETURN]ｷｰ", true},
    {err::kBadFileName, "BAT FILE NAME [RETURN]ｷｰ", false},
    {err::kDiskFull, "DISK FULL [RETURN]ｷｰ ", true},
    {err::kIoError, "DISK I/O ERROR [RETURN]ｷｰ", false},
    {err::kNotReady, "DISK OFFLINE [RETURN]ｷｰ", false},
    {err::kWriteProtected, "FILE WRITE PROTECTED [RETURN]ｷｰ", false},
    {err::kFileNotFound, "FILE NOT FOUND [RETURN]ｷｰ", false},
    {err::kPathNotFound, "PATH NOT FOUND [RETURN]ｷｰ", false},
    {err::kNoData, "NO DATA [RETURN]ｷｰ", false},
};

// Function-key texts while the painter runs, and those it leaves behind.
constexpr std::string_view kPainterKeys[] = {"REPOSE", "",       "ONOFF", "",     "xxxxx",
                                             "",       "SCOLOR", "",      "EDIT", ""};
// An empty entry, here or in kPainterKeys, is skipped, so that key keeps the text it already has.
constexpr std::string_view kEndKeys[] = {"load ", "",    "go to", "",         "RUN",
                                         "",      "key", "",      "edit .\r", ""};

// One 8 x 8 tile with a colour digit per pixel, row by row: pixel (dx, dy) is at 8 * dy + dx, so
// (5, 1) reads index 13, the digit 1.
constexpr std::string_view kBackdrop =
    "4444111144441111444411114444111122226666222266662222666622226666";
// 20 x 12 tiles of 8 pixels cover 160 x 96 pixels, from (240, 32) to (399, 127).
constexpr int kBackdropColumns = 20, kBackdropRows = 12, kBackdropX = 240, kBackdropY = 32;

constexpr std::string_view kCredit = "veldran team";  // 13 cells at most fit the title line
constexpr int64_t kTitleWaitMicros = 1500000;  // the title stays up 1.5 s unless a key ends it

}  // namespace

void Shell::startup() {
  Machine& m = p_.m;
  ShellOps& ops = p_.ops;
  // 1-2: text layer and graphics screen.
  m.text.setWindow(0, 24, false);
  m.text.clearWindow();
  m.gfx.selectPages(0, 0);
  m.gfx.clear();
  // 3: initial values are the members' initialisers.
  TILE1 = std::string(kCredit);
  // 4-5: function-key texts and the STOP handler.
  for (int k = 0; k < kFunctionKeys; ++k)
    if (!kPainterKeys[k].empty()) m.text.setFunctionKeyText(k + 1, kPainterKeys[k]);
  // The handler keeps a pointer to this Shell, which must stay in place for as long as STOP can
  // call it.
  m.setStopHandler([this] { stopHandler(); });
  m.armStop(true);
  // 6: loading backdrop, one pixel at a time.
  m.text.setColor(0);
  m.gfx.setBackground(7);
  m.gfx.startPaletteMode();
  m.gfx.clear();
  m.text.locate(36, 12);
  m.text.print(sj("処理中"));
  for (int r = 0; r < kBackdropRows; ++r)
    for (int c = 0; c < kBackdropColumns; ++c)
      for (int dy = 0; dy < 8; ++dy)
        for (int dx = 0; dx < 8; ++dx)
          m.gfx.pset(kBackdropX + 8 * c + dx, kBackdropY + 8 * r + dy,
                     kBackdrop[8 * dy + dx] - '0');
  // 7-10: routine image, default tiles, tile strings, pointer pattern.
  const auto image = routineImage();
  for (int i = 0; i < seg::kImageBytes; ++i)
    p_.seg.setByte(static_cast<uint16_t>(seg::kImageStart + i), image[i]);
  // The tiles must be in the segment before the strings are rebuilt from it.
  fillDefaultTiles(p_.seg);
  rebuildTileStrings(p_.seg, p_.TILE2);
  ops.MFM = pointerPattern();
  // 11-12: coordinate mapping and mouse.
  m.gfx.selectPages(0, 0);
  ops.resetMapping();
  m.mouse.start();
  ops.CLX = 3;
  ops.CLY = 15;
  ops.setPointerPattern();
  ops.rec.bx = 2;
  ops.setMouseMode();
  // The range runs from 0 to one less than the screen size on both axes, the last coordinate that
  // exists.
  ops.rec.ax = 0;
  ops.rec.bx = 0;
  ops.rec.cx = kScreenWidth - 1;
  ops.rec.dx = kScreenHeight - 1;
  ops.setMouseRange();
  // 13: title screen.
  m.text.locate(25, 1);
  m.text.print(sj("ＧＲＡＰＨＩＣ ＶＥＬＤＲＡＮ"));
  m.text.newline();
  m.text.locate(30, 12);
  m.text.print(sj("どうぞ始めてください！"));
  m.text.newline();
  m.text.locate(52, 22);
  m.text.print("Ver." + VERN + sj(" 著作者 ") + TILE1);
  m.text.newline();
  // 14: a short wait that the first typed character ends.
  const int64_t start = m.host.nowMicros();
  // inkey takes the character it returns, so the key that ends the title does not reach the main
  // loop as typed input.
  while (m.inkey().empty() && m.host.nowMicros() - start < kTitleWaitMicros) {
  }
  // 15-16: the picture, the pointer at (30, 30) and the palette table.
  m.gfx.clear();
  ops.rec.cx = 30;
  ops.rec.dx = 30;
  ops.showPointer();
  p_.palette.loadDefault();
}

// Joins 11 + 9 + 12 = 32 byte pairs into 64 bytes. The explicit length 2 matters: built from the
// literal alone, a string would stop at the zero byte.
std::string Shell::pointerPattern() {
  std::string mfm;
  for (int i = 0; i < 11; ++i) mfm += std::string("\xFF\x00", 2);
  static constexpr uint8_t kOpening[] = {0x81, 0x00, 0x3C, 0x00, 0x42, 0x00, 0x91, 0x00, 0xA9,
                                         0x00, 0x91, 0x00, 0x42, 0x00, 0x3C, 0x00, 0x81, 0x00};
  for (uint8_t b : kOpening) mfm += static_cast<char>(b);
  for (int i = 0; i < 12; ++i) mfm += std::string("\xFF\x00", 2);
  return mfm;
}

// The whole byte must match, so another key of the same group held at the same time makes the test
// fail.
bool Shell::keyDown(int group, uint8_t value) { return p_.m.scanGroup(group) == value; }

void Shell::mainPass() {
  Machine& m = p_.m;
  ShellOps& ops = p_.ops;
  ops.pollMouse();
  // In this button state a pass draws with the pointer hidden, waits and returns, so no key is
  // tested until the state changes.
  if (ops.rec.ax == 0 && ops.rec.bx == 1) {
    ops.hidePointer();
    ops.runRoutine(Routine::kPscre);
    ops.showPointer();
    ops.delaySteps(SP);
    return;
  }
  if (ops.rec.ax == 1 && ops.rec.bx == 0) p_.panel.open();
  if (keyDown(kKeyX.group, kKeyX.value)) ops.modeByColourUnderPointer();
  if (keyDown(kKeyZ.group, kKeyZ.value)) {
    ops.rec.bx = 1;
    ops.setMouseMode();
  }
  if (keyDown(kKeyF3.group, kKeyF3.value)) {
    if (CRONOF == "ON") {
      CRONOF = "OFF";
      ops.hidePointer();
    } else {
      CRONOF = "ON";
      ops.showPointer();
    }
  }
  if (keyDown(kKeyF1.group, kKeyF1.value)) keepOrClearPrompt();
  if (keyDown(kKeyShift.group, kKeyShift.value)) paintSizePrompt();
  // RAD 2 makes the panel draw its swatches and preview with engine routines; otherwise it draws
  // them as circles.
  if (keyDown(kKeyAtD.group, kKeyAtD.value)) RAD = RAD == 1 ? 2 : 1;
  if (keyDown(kKeyF9.group, kKeyF9.value)) {
    m.text.clearWindow();
    ops.hidePointer();
    P1 = 1;
    p_.edit.open();
  }
}

void Shell::keepOrClearPrompt() {
  Machine& m = p_.m;
  // Empties the typed-ahead keys, so that an old N cannot clear the picture before the question is
  // seen.
  while (!m.inkey().empty()) {
  }
  p_.ops.hidePointer();
  m.setBuzzer(true);
  m.text.locate(1, 1);
  m.text.setCursorVisible(false);
  m.text.print(texts().keepOrClear);
  for (;;) {
    const std::string k = m.keyWait(1);
    // N wipes the picture and resets its name; Y only removes the prompt. Other keys are ignored
    // and the question stays.
    if (k == "N" || k == "n") {
      m.gfx.selectPages(0, 0);
      m.text.clearWindow();
      m.gfx.clear();
      p_.screen.SIMNAME = "new";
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
  m.text.locate(1, 1);
  m.text.setCursorVisible(false);
  m.text.print(texts().sizePrompt);
  for (;;) {
    const std::string k = m.inkey();
    if (k.size() == 1 && k[0] >= '1' && k[0] <= '5') {
      // The digit's character code less that of '0' gives the size: '3' becomes 3.
      p_.paint.R = static_cast<float>(k[0] - '0');
      break;
    }
  }
  p_.paint.apply();
  // Drops further digits typed at the prompt, so later key reads do not pick them up.
  while (!m.inkey().empty()) {
  }
}

void Shell::stopHandler() {
  Machine& m = p_.m;
  m.text.clearWindow();
  // AXX and BYY are the panel's origin in text cells, as Panel::open left them.
  if (SW == 0)
    m.text.locate(static_cast<int>(p_.panel.AXX), static_cast<int>(p_.panel.BYY));
  else
    m.text.locate(2, 22);
  quitQuestion();
}

void Shell::quitQuestion() {
  Machine& m = p_.m;
  m.setTimeLimit(kQuitTimeLimit);
  if (m.lineInput(texts().quitPrompt, A)) {
    // Folding to half width lets a full-width Y count as a yes. Any other answer, or a false
    // result from lineInput, clears the window and returns to what STOP interrupted.
    const std::string half = sjis::toHalfWidth(A);
    if (half == "Y" || half == "y") quitSequence();
  }
  m.text.clearWindow();
}

// Does not return: the screen, function keys, STOP and files are put in their final state first,
// because the throw leaves at once.
void Shell::quitSequence() {
  Machine& m = p_.m;
  m.gfx.selectPages(0, 0);
  m.text.clearWindow();
  m.gfx.clear();
  for (int k = 0; k < kFunctionKeys; ++k)
    if (!kEndKeys[k].empty()) m.text.setFunctionKeyText(k + 1, kEndKeys[k]);
  m.text.setFunctionKeyRow(true);
  m.text.setCursorVisible(true);
  m.armStop(false);
  m.dos.close(1);
  m.dos.close(2);
  throw ProgramEnd{};
}

// Runs body with armed_ set and turns a MachineError into a call of the error handler. Other
// exceptions pass through, but still clear armed_ by way of Disarm.
void Shell::fileOperation(const std::function<void()>& body) {
  struct Disarm {
    bool& armed;
    ~Disarm() { armed = false; }
  };
  armed_ = true;
  int failed = 0;
  {
    Disarm disarm{armed_};
    try {
      body();
    } catch (const MachineError& e) {
      failed = e.number;
    }
  }
  // The handler runs after the try block, with armed_ already false, so an error raised inside it
  // is not caught here again. Number 0 stands for success.
  if (failed != 0) handleFileError(failed);
}

void Shell::leaveFileOperation() {
  armed_ = false;
  throw BackToEditLoop{};
}

void Shell::raise(int number) { throw MachineError(number); }

// Shows the message, if the number has one, waits for RETURN and rebuilds the editor screen. It
// ends in a throw, so code after fileOperation is skipped when the body failed.
void Shell::handleFileError(int number) {
  Machine& m = p_.m;
  for (const ErrorMessage& e : kErrorMessages) {
    if (e.number != number) continue;
    m.text.clearWindow();
    m.text.locate(0, 20);
    m.text.print(sj(e.text));
    if (e.closesFiles) {
      m.dos.close(1);
      m.dos.close(2);
    }
    break;
  }
  while (m.keyWait(1) != "\r") {
  }
  m.gfx.selectPages(1, 1);
  p_.edit.draw();
  // With the function-key row on, the window stops short of row 24, so these five rows from 19
  // come down to 19 to 23.
  m.text.setWindow(19, 5, true);
  m.text.clearWindow();
  leaveFileOperation();
}

}  // namespace vd
