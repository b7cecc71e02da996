#pragma once
#include <string>

#include "platform/keyboard.h"

namespace vd::test {

// Takes every character waiting in the typed-key queue, in order.
inline std::string takeAllTyped(Keyboard& keys) {
  std::string bytes;
  while (auto c = keys.takeTyped()) bytes += static_cast<char>(*c);
  return bytes;
}

}  // namespace vd::test
