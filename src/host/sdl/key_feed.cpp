#include "host/sdl/key_feed.h"

#include "platform/sjis.h"

namespace vd {

void pressKey(Machine& m, int keyCode, bool repeat) {
  if (!repeat) m.keys.setKey(keyCode, true);
  if (keyCode == key::kStop) {
    if (!repeat) m.raiseStop();
    return;
  }
  const bool kana = m.keys.isDown(key::kKana);
  const Typed typed = typedByKey(keyCode, m.keys.isDown(key::kShift), m.keys.isDown(key::kCtrl),
                                 kana, m.text.functionKeyTexts());
  // Printable characters come from the host's text input, except the half-width katakana of
  // the KANA key, which the host layout does not know.
  if (typed.bytes.empty() || (typed.printable && !kana)) return;
  // CTRL+C is the STOP event itself, not a character waiting in the queue.
  if (typed.bytes.size() == 1 && static_cast<uint8_t>(typed.bytes[0]) == code::kCtrlC) {
    m.raiseStop();
    return;
  }
  m.keys.type(typed.bytes);
}

void releaseKey(Machine& m, int keyCode) { m.keys.setKey(keyCode, false); }

void typeText(Machine& m, std::string_view utf8) {
  // With CTRL or KANA held the key press has typed its character already.
  if (m.keys.isDown(key::kCtrl) || m.keys.isDown(key::kKana)) return;
  m.keys.type(sjis::fromUtf8(utf8));
}

}  // namespace vd
