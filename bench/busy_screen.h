#pragma once
#include <random>
#include <string>

#include "platform/graphics.h"
#include "platform/machine/machine.h"
#include "platform/mouse.h"
#include "platform/sjis.h"
#include "platform/text_layer.h"
#include "support/paced_host.h"

namespace vd {

// A screen that keeps the frame composer busy: a noisy page, every text cell used with every
// colour and attribute, a double-width character every ten columns, the pointer shown.
struct BusyScreen {
  BusyScreen() {
    std::mt19937 random(1);
    m.gfx.startPaletteMode();
    for (auto& plane : m.gfx.page(0).plane) {
      for (auto& byte : plane) byte = static_cast<uint8_t>(random());
    }
    const std::string kanji = sj("漢");
    const auto wide =
        static_cast<uint16_t>(static_cast<uint8_t>(kanji[0]) << 8 | static_cast<uint8_t>(kanji[1]));
    for (int r = 0; r < kTextRows; ++r) {
      for (int c = 0; c < kTextColumns; ++c) {
        if (c % 10 == 0) {
          m.text.setCell(c, r, wide);
          ++c;
        } else {
          m.text.setCell(c, r, static_cast<uint16_t>('!' + (r * kTextColumns + c) % 90));
        }
      }
      for (int c = 0; c < kTextColumns; ++c) {
        const uint8_t extra = (c % 7 == 0) ? attr::kReverse : (c % 11 == 0) ? attr::kUnderline : 0;
        m.text.setAttribute(c, r, attr::forColor((r + c) % 8) | extra);
      }
    }
    m.text.setFunctionKeyRow(false);
    m.text.setCursorVisible(false);
    m.mouse.setShape(3, 15, std::string(kPointerPatternBytes, '\xF0'));
    m.mouse.setMode(1);
    m.mouse.place(300, 200, true);
  }
  test::PacedHost host;
  Machine m{host};
};

}  // namespace vd
