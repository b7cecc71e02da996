#include "logic/shared/quit.h"

#include <string>
#include <string_view>

#include "logic/shared/answers.h"
#include "logic/shared/jumps.h"
#include "platform/dos/dos.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/sjis.h"
#include "platform/text_layer.h"

namespace vd {
namespace {

constexpr int kQuitTimeLimit = 150;  // tenths of a second

struct Texts {
  std::string quitPrompt = sj(" 終了 :Y =");
};

// The function-key texts the painter leaves behind.
constexpr std::string_view kEndKeys[] = {"load ", "",    "go to", "",         "RUN",
                                         "",      "key", "",      "edit .\r", ""};

}  // namespace

void Quit::question() {
  // Characters typed before the question was asked (a function key's text) are no answer; after a
  // STOP, those typed before it, not the ones typed since (while the painter got to the question).
  if (m_.inStopHandler())
    m_.keys.discardMarked();
  else
    m_.keys.discardTyped();
  const Session::Visit visit(session_, Place::kQuitQuestion);
  m_.setTimeLimit(kQuitTimeLimit);
  std::string answer;  // A
  if (m_.lineInput(shiftJisTexts<Texts>().quitPrompt, answer)) {
    if (isYes(sjis::toHalfWidth(answer))) sequence();
  }
  m_.text.clearWindow();
}

void Quit::sequence() {
  m_.gfx.selectPages(0, 0);
  m_.text.clearWindow();
  m_.gfx.clear();
  for (int k = 0; k < kFunctionKeys; ++k)
    if (!kEndKeys[k].empty()) m_.text.setFunctionKeyText(k + 1, kEndKeys[k]);
  m_.text.setFunctionKeyRow(true);
  m_.text.setCursorVisible(true);
  m_.armStop(false);
  m_.dos.close(1);
  m_.dos.close(2);
  throw ProgramEnd{};
}

}  // namespace vd
