#pragma once

namespace vd {

class Machine;

// Where a host's printable characters (letters, digits, signs) come from: the key press itself
// (the script runner) or the host's own text input, which knows the host layout and the IME
// (the window; the half-width katakana of a key pressed with KANA held still come from the key).
enum class Printables { kFromKeyPress, kFromTextInput };

// A PC-98 key went down: the key-state map takes it, STOP and CTRL+C raise the STOP event, and
// anything else types what that key types with the modifiers now held. `repeat` marks a host's
// auto-repeat, which types again but is no new press.
void pressKey(Machine& m, int keyCode, bool repeat, Printables printables);

}  // namespace vd
