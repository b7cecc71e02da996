#include "host/key_feed.h"

#include "host/key_press.h"
#include "platform/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/sjis.h"

namespace vd {
namespace {

bool isContinuationByte(char c) { return (static_cast<uint8_t>(c) & 0xC0) == 0x80; }

size_t codePoints(std::string_view utf8) {
  size_t n = 0;
  for (char c : utf8) n += isContinuationByte(c) ? 0 : 1;
  return n;
}

}  // namespace

void pressKey(Machine& m, int keyCode, bool repeat) {
  vd::pressKey(m, keyCode, repeat, Printables::kFromTextInput);
}

void releaseKey(Machine& m, int keyCode) { m.keys.setKey(keyCode, false); }

void typeText(Machine& m, std::string_view utf8) {
  // With CTRL or KANA held the key press has typed its character already.
  if (m.keys.isDown(key::kCtrl) || m.keys.isDown(key::kKana)) return;
  // One character is a key press, which a full queue drops; more is a text composed or pasted as
  // one piece, which arrives whole.
  const std::string bytes = sjis::fromUtf8(utf8);
  if (codePoints(utf8) <= 1) {
    m.keys.type(bytes);
  } else {
    m.keys.typeText(bytes);
  }
}

}  // namespace vd
