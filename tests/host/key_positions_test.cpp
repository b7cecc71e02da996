/*
 * Checks the default table that ties a physical key position, known by a usage number and a
 * browser code, to a PC-98 key name. One test walks the whole table for duplicates and unknown
 * names, and the others look rows up by browser code.
 */
#include "host/key_positions.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/key_names.h"

namespace vd {
namespace {

TEST(KeyPositions, EachPositionIsBoundOnceUnderBothNames) {
  std::set<int> usages;
  std::set<std::string_view> codes;
  for (const KeyPosition& p : defaultKeyPositions()) {
    // insert() gives false in `second` for a value already in the set, so a repeated position
    // fails here.
    EXPECT_TRUE(usages.insert(p.usage).second) << p.usage;
    // Rows without a browser code are left out, as they would count as duplicates of each other.
    if (!p.code.empty()) {
      EXPECT_TRUE(codes.insert(p.code).second) << p.code;
    }
    // PC-98 names may repeat, as two positions can act as one key: the keypad's Enter is RETURN
    // too.
    EXPECT_TRUE(pc98KeyCode(p.pc98).has_value()) << p.pc98;
  }
}

// The same place on the keyboard as the browser names it and as SDL does.
TEST(KeyPositions, BrowserCodesNameTheSdlScancodesPosition) {
  struct Case {
    const char* code;
    SDL_Scancode sdl;
    const char* pc98;
  };
  const Case cases[] = {
      {"KeyA", SDL_SCANCODE_A, "A"},
      {"Digit0", SDL_SCANCODE_0, "0"},
      {"BracketLeft", SDL_SCANCODE_LEFTBRACKET, "@"},
      {"Quote", SDL_SCANCODE_APOSTROPHE, ":"},
      {"IntlRo", SDL_SCANCODE_INTERNATIONAL1, "_"},
      {"IntlYen", SDL_SCANCODE_INTERNATIONAL3, "yen"},
      {"Convert", SDL_SCANCODE_INTERNATIONAL4, "XFER"},
      {"NumpadEqual", SDL_SCANCODE_KP_EQUALS, "kp="},
      {"NumpadComma", SDL_SCANCODE_KP_COMMA, "kp,"},
      {"NumpadEnter", SDL_SCANCODE_KP_ENTER, "RETURN"},
      {"AltLeft", SDL_SCANCODE_LALT, "GRPH"},
      {"Pause", SDL_SCANCODE_PAUSE, "STOP"},
      {"End", SDL_SCANCODE_END, "HELP"},
      {"F10", SDL_SCANCODE_F10, "f10"},
  };
  for (const Case& c : cases) {
    const KeyPosition* p = keyPositionOfCode(c.code);
    // Stops the test before a missing row is dereferenced below.
    ASSERT_NE(p, nullptr) << c.code;
    EXPECT_EQ(p->usage, c.sdl) << c.code;
    EXPECT_EQ(p->pc98, c.pc98) << c.code;
  }
}

TEST(KeyPositions, UnboundCodesHaveNoRow) {
  // Codes must match exactly, case included: "keya" finds nothing although "KeyA" has a row.
  for (const char* code : {"", "F11", "F12", "MetaLeft", "keya", "Unidentified"}) {
    EXPECT_EQ(keyPositionOfCode(code), nullptr) << code;
  }
}

}  // namespace
}  // namespace vd
