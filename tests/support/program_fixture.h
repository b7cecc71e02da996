#pragma once
#include <string>

#include "logic/program/program_state.h"
#include "logic/shared/jumps.h"
#include "platform/text_layer.h"
#include "support/paced_host.h"

namespace vd::test {

// A program state on a paced machine, with helpers to read the text layer.
struct ProgramFixture : PacedMachine {
  ProgramState p{m};

  // Start-up, with a key typed so that the title ends at once.
  void start() {
    host.answer("\r");
    p.startup.run();
  }

  // The Shift-JIS text of `cells` cells from (column, row).
  std::string textAt(int column, int row, int cells) const {
    std::string s;
    for (int c = column; c < column + cells && c < kTextColumns; ++c) {
      const uint16_t code = m.text.cell(c, row);
      if (code == kWideTail) continue;
      if (code > 0xFF) s += static_cast<char>(code >> 8);
      s += static_cast<char>(code & 0xFF);
    }
    return s;
  }
  bool textStartsWith(int column, int row, const std::string& sjisText) const {
    return textAt(column, row, kTextColumns).rfind(sjisText, 0) == 0;
  }
};

}  // namespace vd::test
