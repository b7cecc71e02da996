/*
 * Turns a key going down into a STOP event or typed bytes, after updating the key-state map from
 * which the modifiers are then read.
 */
#include "host/key_press.h"

#include "platform/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/text_layer.h"

namespace vd {

void pressKey(Machine& m, int keyCode, bool repeat, Printables printables) {
  if (!repeat) m.keys.setKey(keyCode, true);
  if (keyCode == key::kStop) {
    // Holding STOP raises the event once.
    if (!repeat) m.raiseStop();
    return;
  }
  const bool kana = m.keys.isDown(key::kKana);
  const Typed typed = typedByKey(keyCode, m.keys.isDown(key::kShift), m.keys.isDown(key::kCtrl),
                                 kana, m.text.functionKeyTexts());
  if (typed.bytes.empty()) return;
  // The host's text input delivers this character, so typing it here would double it.
  if (printables == Printables::kFromTextInput && typed.printable && !kana) return;
  // CTRL+C is the STOP event itself, not a character waiting in the queue.
  if (typed.bytes.size() == 1 && static_cast<uint8_t>(typed.bytes[0]) == code::kCtrlC) {
    m.raiseStop();
    return;
  }
  m.keys.type(typed.bytes);
}

}  // namespace vd
