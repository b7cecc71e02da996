#pragma once
#include <cstdint>
#include <string>

#include "platform/text_layer.h"

namespace vd::test {

// A row of the text layer as Shift-JIS bytes, without its trailing blanks.
inline std::string textRow(const TextLayer& text, int row) {
  std::string s;
  for (int c = 0; c < kTextColumns; ++c) {
    const uint16_t code = text.cell(c, row);
    if (code == kWideTail) continue;
    if (code > 0xFF) s += static_cast<char>(code >> 8);
    s += static_cast<char>(code & 0xFF);
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace vd::test
