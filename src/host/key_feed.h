#pragma once
#include <string_view>

namespace vd {

class Machine;

// What a keyboard with the host's own text input (the window, the browser) does to the machine.
// Held keys come from the host key positions, printable characters from the host's text input (so
// that the host layout and IME decide them), and everything else a PC-98 key types (function-key
// texts, editing keys, ESC, RETURN, BS, TAB, CTRL with a letter, the katakana of a key pressed with
// KANA held) from the key press.

// A host key bound to `keyCode` went down; `repeat` marks the host's auto-repeat.
void pressKey(Machine& m, int keyCode, bool repeat);
void releaseKey(Machine& m, int keyCode);
// Text from the host's text input (UTF-8), typed as Shift-JIS.
void typeText(Machine& m, std::string_view utf8);

}  // namespace vd
