#include "host/key_feed.h"

#include "host/key_press.h"
#include "platform/sjis.h"

namespace vd {

void pressKey(Machine& m, int keyCode, bool repeat) {
  vd::pressKey(m, keyCode, repeat, Printables::kFromTextInput);
}

void releaseKey(Machine& m, int keyCode) { m.keys.setKey(keyCode, false); }

void typeText(Machine& m, std::string_view utf8) {
  // With CTRL or KANA held the key press has typed its character already.
  if (m.keys.isDown(key::kCtrl) || m.keys.isDown(key::kKana)) return;
  m.keys.type(sjis::fromUtf8(utf8));
}

}  // namespace vd
