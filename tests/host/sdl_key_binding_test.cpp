/*
 * Checks the table that ties host keys to PC-98 key codes, its changes by name and its printed
 * form. Names are turned into SDL scancodes or PC-98 codes first, and the binding is then asked by
 * scancode. Tests that rebind use a binding of their own, so the defaults hold again in the next
 * one.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "host/key_names.h"
#include "host/sdl/key_binding.h"
#include "platform/keyboard.h"

namespace vd {
namespace {

constexpr int kGroups = 13;
constexpr int kBitsPerGroup = 8;

// Looks a host key up by its name, as a user would write it, and returns the PC-98 code bound to
// it.
int boundTo(const KeyBinding& b, const char* hostName) {
  return b.pc98Key(hostKeyByName(hostName));
}

TEST(SdlKeyBinding, EveryKeyOfTheGroupTableHasAHostKey) {
  const KeyBinding binding;
  for (int g = 0; g < kGroups; ++g) {
    for (int bit = 0; bit < kBitsPerGroup; ++bit) {
      const int code = groupKey(g, bit);
      // A negative code marks a position of the group table that has no key.
      if (code < 0) continue;
      bool found = false;
      for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        // The binding maps from host to PC-98, so the way back is a search through all scancodes.
        // One match is enough, as several host keys may share a code.
        found = found || binding.pc98Key(static_cast<SDL_Scancode>(sc)) == code;
      }
      EXPECT_TRUE(found) << "group " << g << " bit " << bit << " key " << code;
    }
  }
}

TEST(SdlKeyBinding, KeysSitWhereTheJisLayoutHasThem) {
  struct Case {
    const char* host;
    const char* pc98;
  };
  // Host keys go by their own names, but the code follows the place of the key: the one right of P
  // is "[" on the host and "@" on the PC-98.
  const Case cases[] = {
      {"[", "@"},
      {"]", "["},
      {"'", ":"},
      {"=", "^"},
      {"\\", "]"},
      {"Yen", "yen"},
      {"Ro", "_"},
      {"Pause", "STOP"},
      {"PageUp", "ROLLUP"},
      {"PageDown", "ROLLDOWN"},
      {"Home", "HOME"},
      {"End", "HELP"},
      {"PrintScreen", "COPY"},
      {"Insert", "INS"},
      {"Delete", "DEL"},
      {"Left Alt", "GRPH"},
      {"Right Alt", "KANA"},
      {"Katakana/Hiragana", "KANA"},
      {"Henkan", "XFER"},
      {"CapsLock", "CAPS"},
      {"Keypad =", "kp="},
      {"Keypad ,", "kp,"},
      {"Keypad .", "kp."},
      {"F1", "f1"},
      {"F10", "f10"},
      {"Right Shift", "SHIFT"},
      {"Right Ctrl", "CTRL"},
  };
  const KeyBinding binding;
  for (const Case& c : cases) {
    // The code is dereferenced unchecked, so each name in the second column must be one that
    // pc98KeyCode knows.
    EXPECT_EQ(boundTo(binding, c.host), *pc98KeyCode(c.pc98)) << c.host;
  }
}

TEST(SdlKeyBinding, WindowKeysStayUnbound) {
  const KeyBinding binding;
  EXPECT_EQ(binding.pc98Key(kFullscreenKey), KeyBinding::kUnbound);
  EXPECT_EQ(binding.pc98Key(kScreenshotKey), KeyBinding::kUnbound);
}

TEST(SdlKeyBinding, PrintedHostNamesAreAcceptedBack) {
  for (const KeyBindingRow& row : defaultKeyBindings()) {
    // Name and scancode must convert both ways, or a name copied from the printed table would
    // select another key or none.
    EXPECT_EQ(hostKeyByName(hostKeyName(hostOf(row))), hostOf(row)) << hostKeyName(hostOf(row));
    EXPECT_TRUE(pc98KeyCode(row.pc98).has_value()) << row.pc98;
  }
}

TEST(SdlKeyBinding, RebindChangesOnlyThatHostKey) {
  KeyBinding binding;
  // An empty string means success. The lower-case names show that case does not matter.
  EXPECT_EQ(binding.rebind("right ctrl", "xfer"), "");
  EXPECT_EQ(boundTo(binding, "Right Ctrl"), key::kXfer);
  EXPECT_EQ(boundTo(binding, "Left Ctrl"), key::kCtrl);
  // A second host key may take a code already in use: ScrollLock joins Pause on STOP and does not
  // replace it.
  EXPECT_EQ(binding.rebind("ScrollLock", "STOP"), "");
  EXPECT_EQ(boundTo(binding, "ScrollLock"), key::kStop);
  EXPECT_EQ(boundTo(binding, "Pause"), key::kStop);
}

TEST(SdlKeyBinding, RebindRefusesWrongNamesAndKeepsTheBinding) {
  struct Case {
    const char* host;
    const char* pc98;
    const char* named;  // the name the message must quote
  };
  // An unknown host key, an empty one, an unknown PC-98 name, and the two keys that the window
  // keeps for itself.
  const Case cases[] = {
      {"NoSuchKey", "A", "NoSuchKey"},
      {"", "A", "\"\""},
      {"Right Ctrl", "NFER", "NFER"},
      {"F12", "A", "F12"},
      {"F11", "A", "F11"},
  };
  for (const Case& c : cases) {
    KeyBinding binding;
    const std::string message = binding.rebind(c.host, c.pc98);
    EXPECT_NE(message.find(c.named), std::string::npos) << message;
    EXPECT_EQ(boundTo(binding, "Right Ctrl"), key::kCtrl);
    EXPECT_EQ(binding.pc98Key(kScreenshotKey), KeyBinding::kUnbound);
  }
}

TEST(SdlKeyBinding, PrintedTableHasARowPerBindingAndTheWindowKeys) {
  std::ostringstream out;
  printKeyBindings(out);
  const std::string table = out.str();
  int lines = 0;
  for (char ch : table) lines += ch == '\n';
  const int headerLines = 2, windowKeys = 2;
  // Two header lines, a line for each default binding and one for each window key; each line must
  // end in a newline to be counted.
  EXPECT_EQ(lines, headerLines + static_cast<int>(defaultKeyBindings().size()) + windowKeys);
  EXPECT_NE(table.find("| Pause | STOP |"), std::string::npos);
  EXPECT_NE(table.find("| [ | @ | right of P |"), std::string::npos);
  EXPECT_NE(table.find("| F11 |"), std::string::npos);
}

}  // namespace
}  // namespace vd
