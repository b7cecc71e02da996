#include "host/function_key_row.h"

#include <string>

#include "platform/sjis.h"

namespace vd {
namespace {

// Ten boxes of six cells, one cell apart, in two groups of five with a wider gap between them.
constexpr int kBoxCells = 6;
constexpr int kBoxPitch = kBoxCells + 1;
constexpr int kKeysPerGroup = 5;
constexpr int kFirstGroupColumn = 4;
constexpr int kSecondGroupColumn = 42;

}  // namespace

FunctionKeyCells functionKeyCells(const TextLayer& text) {
  FunctionKeyCells row;
  for (int k = 0; k < kFunctionKeys; ++k) {
    const int group = k / kKeysPerGroup;
    const int first =
        (group == 0 ? kFirstGroupColumn : kSecondGroupColumn) + (k % kKeysPerGroup) * kBoxPitch;
    const std::string& label = text.functionKeyText(k + 1);
    for (int cell = 0; cell < kBoxCells; ++cell) {
      row.inBox[first + cell] = true;
      row.code[first + cell] = kBlankCell;
    }
    int cell = 0;
    for (size_t i = 0; i < label.size() && cell < kBoxCells;) {
      const auto b = static_cast<uint8_t>(label[i]);
      if (sjis::isLead(b) && i + 1 < label.size()) {
        if (cell + 2 > kBoxCells) break;  // a wide character that does not fit is left out
        row.code[first + cell] = static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(label[i + 1]));
        row.code[first + cell + 1] = kWideTail;
        cell += 2;
        i += 2;
        continue;
      }
      row.code[first + cell] = b < ' ' ? kBlankCell : b;
      ++cell;
      ++i;
    }
  }
  return row;
}

}  // namespace vd
