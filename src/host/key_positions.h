#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace vd {

// One row of the default binding of host keys to PC-98 keys, for every host. A host key is a
// physical position, named the two ways hosts report it: its USB HID keyboard usage (which SDL's
// scancodes are) and the browser's KeyboardEvent.code (empty where browsers report the position
// under another row's code). Positions are named after the US layout and stand for the keys at
// the same places on a JIS keyboard, whose layout the PC-98 shares.
struct KeyPosition {
  uint16_t usage;
  std::string_view code;
  std::string_view pc98;  // PC-98 key name as scripts write it
  std::string_view note;  // where the key is, when the host name does not say it
};

// The default binding, every PC-98 key of the key groups at least once, in key-group order.
std::span<const KeyPosition> defaultKeyPositions();
// The row of a KeyboardEvent.code, or nullptr when the code is not bound.
const KeyPosition* keyPositionOfCode(std::string_view code);

}  // namespace vd
