#pragma once
#include <SDL_scancode.h>

#include <array>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "host/key_positions.h"

namespace vd {

// The default binding is the one every host shares; SDL's scancodes are the USB usages.
using KeyBindingRow = KeyPosition;
inline SDL_Scancode hostOf(const KeyBindingRow& row) {
  return static_cast<SDL_Scancode>(row.usage);
}

// The default binding, every PC-98 key of the key groups at least once.
std::span<const KeyBindingRow> defaultKeyBindings();

// Host keys the window keeps for itself.
constexpr SDL_Scancode kFullscreenKey = SDL_SCANCODE_F11;
constexpr SDL_Scancode kScreenshotKey = SDL_SCANCODE_F12;

// The name of a host key as --key takes it: SDL's scancode name, or ours for the Japanese keys
// SDL leaves unnamed.
std::string hostKeyName(SDL_Scancode host);
// The host key of a name, without regard to case; SDL_SCANCODE_UNKNOWN if there is none.
SDL_Scancode hostKeyByName(std::string_view name);

// The binding in force: host key -> PC-98 key code.
class KeyBinding {
 public:
  static constexpr int kUnbound = -1;

  KeyBinding();  // the default binding
  int pc98Key(SDL_Scancode host) const;
  // Binds one host key to one PC-98 key, both by name; an empty result, or the message saying
  // which name is wrong.
  std::string rebind(std::string_view hostName, std::string_view pc98Name);

 private:
  std::array<int, SDL_NUM_SCANCODES> code_;
};

// The default binding as a Markdown table (host key, PC-98 key, where), for the README and --help.
void printKeyBindings(std::ostream& out);

}  // namespace vd
