/*
 * Holds the translation from SDL scancodes to PC-98 key codes and the lookups between scancodes
 * and host key names. The KeyBinding constructor fills a table indexed by scancode from the
 * default rows, rebind overwrites single entries by name, and pc98Key reads it when a key event
 * arrives. Both name lookups consult the Japanese names before SDL's.
 */
#include "host/sdl/key_binding.h"

#include <algorithm>
#include <cctype>

#include "host/key_names.h"
#include "host/sdl/scancode_names.h"

namespace vd {

namespace {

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
  // The sizes are compared first because std::equal reads as many characters of b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // std::tolower is undefined for a negative char, hence the casts.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool reserved(SDL_Scancode host) { return host == kFullscreenKey || host == kScreenshotKey; }

}  // namespace

std::span<const KeyBindingRow> defaultKeyBindings() { return defaultKeyPositions(); }

std::string hostKeyName(SDL_Scancode host) {
  for (const HostName& n : kJapaneseKeyNames) {
    if (n.host == host) return std::string(n.name);
  }
  return host >= 0 && host < SDL_NUM_SCANCODES ? kScancodeNames[host] : "";
}

SDL_Scancode hostKeyByName(std::string_view name) {
  // An empty name would equal the "" of an unnamed scancode, so it is turned away before the
  // search.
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
  // The array starts uninitialised, and a key without a default row must read as kUnbound.
  code_.fill(kUnbound);
  // Every default row must name a key pc98KeyCode knows, since the optional is dereferenced
  // unchecked.
  for (const KeyBindingRow& row : defaultKeyBindings()) code_[hostOf(row)] = *pc98KeyCode(row.pc98);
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
  // The window port takes these keys before it asks the binding, so an entry for them would have
  // no effect.
  if (reserved(host)) {
    return "host key \"" + std::string(hostName) +
           "\" is the window's own (F11 full screen, F12 screenshot)";
  }
  const std::optional<int> code = pc98KeyCode(pc98Name);
  if (!code) return "unknown PC-98 key \"" + std::string(pc98Name) + "\"";
  // Reached only with both names good, so a refused call leaves the table as it was.
  code_[host] = *code;
  return {};
}

void printKeyBindings(std::ostream& out) {
  out << "| Host key | PC-98 key | Where |\n|---|---|---|\n";
  for (const KeyBindingRow& row : defaultKeyBindings()) {
    out << "| " << hostKeyName(hostOf(row)) << " | " << row.pc98 << " | " << row.note << " |\n";
  }
  out << "| " << hostKeyName(kFullscreenKey) << " | | full screen on and off |\n";
  out << "| " << hostKeyName(kScreenshotKey) << " | | screenshot veldran-YYYYMMDD-HHMMSS.png |\n";
}

}  // namespace vd
