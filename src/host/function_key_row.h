#pragma once
#include <array>
#include <cstdint>

#include "platform/text_layer.h"

namespace vd {

// Row 24 as the screen shows it while the function-key row is on: ten boxes of six cells, each
// showing the first characters of its key's text, control codes (such as a closing carriage
// return) as blanks.
struct FunctionKeyCells {
  std::array<uint16_t, kTextColumns> code{};  // 0 outside the boxes; kWideTail after a wide one
  std::array<bool, kTextColumns> inBox{};
};
FunctionKeyCells functionKeyCells(const TextLayer& text);

}  // namespace vd
