#include "host/sdl/key_binding.h"

#include <algorithm>
#include <cctype>

#include "host/key_names.h"
#include "host/sdl/scancode_names.h"

namespace vd {

namespace {

// In the order of the key groups.
constexpr KeyBindingRow kDefaultBindings[] = {
    {SDL_SCANCODE_KP_0, "kp0", ""},
    {SDL_SCANCODE_KP_1, "kp1", ""},
    {SDL_SCANCODE_KP_2, "kp2", ""},
    {SDL_SCANCODE_KP_3, "kp3", ""},
    {SDL_SCANCODE_KP_4, "kp4", ""},
    {SDL_SCANCODE_KP_5, "kp5", ""},
    {SDL_SCANCODE_KP_6, "kp6", ""},
    {SDL_SCANCODE_KP_7, "kp7", ""},
    {SDL_SCANCODE_KP_8, "kp8", ""},
    {SDL_SCANCODE_KP_9, "kp9", ""},
    {SDL_SCANCODE_KP_MULTIPLY, "kp*", ""},
    {SDL_SCANCODE_KP_PLUS, "kp+", ""},
    {SDL_SCANCODE_KP_EQUALS, "kp=", ""},
    {SDL_SCANCODE_KP_COMMA, "kp,", ""},
    {SDL_SCANCODE_KP_PERIOD, "kp.", ""},
    {SDL_SCANCODE_RETURN, "RETURN", ""},
    {SDL_SCANCODE_KP_ENTER, "RETURN", ""},
    {SDL_SCANCODE_LEFTBRACKET, "@", "right of P"},
    {SDL_SCANCODE_A, "A", ""},
    {SDL_SCANCODE_B, "B", ""},
    {SDL_SCANCODE_C, "C", ""},
    {SDL_SCANCODE_D, "D", ""},
    {SDL_SCANCODE_E, "E", ""},
    {SDL_SCANCODE_F, "F", ""},
    {SDL_SCANCODE_G, "G", ""},
    {SDL_SCANCODE_H, "H", ""},
    {SDL_SCANCODE_I, "I", ""},
    {SDL_SCANCODE_J, "J", ""},
    {SDL_SCANCODE_K, "K", ""},
    {SDL_SCANCODE_L, "L", ""},
    {SDL_SCANCODE_M, "M", ""},
    {SDL_SCANCODE_N, "N", ""},
    {SDL_SCANCODE_O, "O", ""},
    {SDL_SCANCODE_P, "P", ""},
    {SDL_SCANCODE_Q, "Q", ""},
    {SDL_SCANCODE_R, "R", ""},
    {SDL_SCANCODE_S, "S", ""},
    {SDL_SCANCODE_T, "T", ""},
    {SDL_SCANCODE_U, "U", ""},
    {SDL_SCANCODE_V, "V", ""},
    {SDL_SCANCODE_W, "W", ""},
    {SDL_SCANCODE_X, "X", ""},
    {SDL_SCANCODE_Y, "Y", ""},
    {SDL_SCANCODE_Z, "Z", ""},
    {SDL_SCANCODE_RIGHTBRACKET, "[", "right of @"},
    {SDL_SCANCODE_INTERNATIONAL3, "yen", "right of ^ (JIS keyboards)"},
    {SDL_SCANCODE_BACKSLASH, "]", "right of : on JIS keyboards; above Return on US ones"},
    {SDL_SCANCODE_NONUSHASH, "]", "left of Return (ISO keyboards)"},
    {SDL_SCANCODE_EQUALS, "^", "right of -"},
    {SDL_SCANCODE_MINUS, "-", ""},
    {SDL_SCANCODE_0, "0", ""},
    {SDL_SCANCODE_1, "1", ""},
    {SDL_SCANCODE_2, "2", ""},
    {SDL_SCANCODE_3, "3", ""},
    {SDL_SCANCODE_4, "4", ""},
    {SDL_SCANCODE_5, "5", ""},
    {SDL_SCANCODE_6, "6", ""},
    {SDL_SCANCODE_7, "7", ""},
    {SDL_SCANCODE_8, "8", ""},
    {SDL_SCANCODE_9, "9", ""},
    {SDL_SCANCODE_APOSTROPHE, ":", "right of ;"},
    {SDL_SCANCODE_SEMICOLON, ";", ""},
    {SDL_SCANCODE_COMMA, ",", ""},
    {SDL_SCANCODE_PERIOD, ".", ""},
    {SDL_SCANCODE_SLASH, "/", ""},
    {SDL_SCANCODE_INTERNATIONAL1, "_", "right of / (JIS keyboards)"},
    {SDL_SCANCODE_HOME, "HOME", "HOME CLR"},
    {SDL_SCANCODE_UP, "UP", ""},
    {SDL_SCANCODE_RIGHT, "RIGHT", ""},
    {SDL_SCANCODE_DELETE, "DEL", ""},
    {SDL_SCANCODE_LALT, "GRPH", ""},
    {SDL_SCANCODE_RALT, "KANA", ""},
    {SDL_SCANCODE_INTERNATIONAL2, "KANA", ""},
    {SDL_SCANCODE_LSHIFT, "SHIFT", ""},
    {SDL_SCANCODE_RSHIFT, "SHIFT", ""},
    {SDL_SCANCODE_LCTRL, "CTRL", ""},
    {SDL_SCANCODE_RCTRL, "CTRL", ""},
    {SDL_SCANCODE_PAUSE, "STOP", ""},
    {SDL_SCANCODE_F1, "f1", ""},
    {SDL_SCANCODE_F2, "f2", ""},
    {SDL_SCANCODE_F3, "f3", ""},
    {SDL_SCANCODE_F4, "f4", ""},
    {SDL_SCANCODE_F5, "f5", ""},
    {SDL_SCANCODE_SPACE, "SPACE", ""},
    {SDL_SCANCODE_ESCAPE, "ESC", ""},
    {SDL_SCANCODE_TAB, "TAB", ""},
    {SDL_SCANCODE_DOWN, "DOWN", ""},
    {SDL_SCANCODE_LEFT, "LEFT", ""},
    {SDL_SCANCODE_END, "HELP", ""},
    {SDL_SCANCODE_PRINTSCREEN, "COPY", ""},
    {SDL_SCANCODE_KP_MINUS, "kp-", ""},
    {SDL_SCANCODE_KP_DIVIDE, "kp/", ""},
    {SDL_SCANCODE_CAPSLOCK, "CAPS", ""},
    {SDL_SCANCODE_PAGEUP, "ROLLUP", ""},
    {SDL_SCANCODE_PAGEDOWN, "ROLLDOWN", ""},
    {SDL_SCANCODE_BACKSPACE, "BS", ""},
    {SDL_SCANCODE_INTERNATIONAL4, "XFER", ""},
    {SDL_SCANCODE_F6, "f6", ""},
    {SDL_SCANCODE_F7, "f7", ""},
    {SDL_SCANCODE_F8, "f8", ""},
    {SDL_SCANCODE_F9, "f9", ""},
    {SDL_SCANCODE_F10, "f10", ""},
    {SDL_SCANCODE_INSERT, "INS", ""},
};

// Names for the Japanese keys, which SDL leaves without one.
struct HostName {
  SDL_Scancode host;
  std::string_view name;
};
constexpr HostName kJapaneseKeyNames[] = {
    {SDL_SCANCODE_INTERNATIONAL1, "Ro"},       {SDL_SCANCODE_INTERNATIONAL2, "Katakana/Hiragana"},
    {SDL_SCANCODE_INTERNATIONAL3, "Yen"},      {SDL_SCANCODE_INTERNATIONAL4, "Henkan"},
    {SDL_SCANCODE_INTERNATIONAL5, "Muhenkan"},
};

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool reserved(SDL_Scancode host) { return host == kFullscreenKey || host == kScreenshotKey; }

}  // namespace

std::span<const KeyBindingRow> defaultKeyBindings() { return kDefaultBindings; }

std::string hostKeyName(SDL_Scancode host) {
  for (const HostName& n : kJapaneseKeyNames) {
    if (n.host == host) return std::string(n.name);
  }
  return host >= 0 && host < SDL_NUM_SCANCODES ? kScancodeNames[host] : "";
}

SDL_Scancode hostKeyByName(std::string_view name) {
  if (name.empty()) return SDL_SCANCODE_UNKNOWN;
  for (const HostName& n : kJapaneseKeyNames) {
    if (sameIgnoringCase(n.name, name)) return n.host;
  }
  for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
    if (sameIgnoringCase(kScancodeNames[s], name)) return static_cast<SDL_Scancode>(s);
  }
  return SDL_SCANCODE_UNKNOWN;
}

KeyBinding::KeyBinding() {
  code_.fill(kUnbound);
  for (const KeyBindingRow& row : kDefaultBindings) code_[row.host] = *pc98KeyCode(row.pc98);
}

int KeyBinding::pc98Key(SDL_Scancode host) const {
  return host >= 0 && host < SDL_NUM_SCANCODES ? code_[host] : kUnbound;
}

std::string KeyBinding::rebind(std::string_view hostName, std::string_view pc98Name) {
  const SDL_Scancode host = hostKeyByName(hostName);
  if (host == SDL_SCANCODE_UNKNOWN) {
    return "unknown host key \"" + std::string(hostName) +
           "\" (host keys are SDL scancode names such as \"Right Ctrl\" or \"Keypad 5\")";
  }
  if (reserved(host)) {
    return "host key \"" + std::string(hostName) +
           "\" is the window's own (F11 full screen, F12 screenshot)";
  }
  const std::optional<int> code = pc98KeyCode(pc98Name);
  if (!code) return "unknown PC-98 key \"" + std::string(pc98Name) + "\"";
  code_[host] = *code;
  return {};
}

void printKeyBindings(std::ostream& out) {
  out << "| Host key | PC-98 key | Where |\n|---|---|---|\n";
  for (const KeyBindingRow& row : kDefaultBindings) {
    out << "| " << hostKeyName(row.host) << " | " << row.pc98 << " | " << row.note << " |\n";
  }
  out << "| " << hostKeyName(kFullscreenKey) << " | | full screen on and off |\n";
  out << "| " << hostKeyName(kScreenshotKey) << " | | screenshot veldran-YYYYMMDD-HHMMSS.png |\n";
}

}  // namespace vd
