/*
 * Turns a key name into a key code by walking a constant table from the top and comparing each
 * entry with the whole name. Only the caller's letters are raised to capitals during the
 * comparison, so the table side has to hold capitals already for a match to succeed.
 */
#include "host/key_names.h"

#include <algorithm>
#include <cctype>

#include "platform/keyboard.h"

namespace vd {
namespace {

struct KeyName {
  std::string_view name;  // upper case
  int code;
};

// The first match wins, but the names here all differ, so their order does not affect the result.
// A lower-case letter in a new entry could never match.
constexpr KeyName kKeyNames[] = {
    {"A", key::kA},
    {"B", key::kB},
    {"C", key::kC},
    {"D", key::kD},
    {"E", key::kE},
    {"F", key::kF},
    {"G", key::kG},
    {"H", key::kH},
    {"I", key::kI},
    {"J", key::kJ},
    {"K", key::kK},
    {"L", key::kL},
    {"M", key::kM},
    {"N", key::kN},
    {"O", key::kO},
    {"P", key::kP},
    {"Q", key::kQ},
    {"R", key::kR},
    {"S", key::kS},
    {"T", key::kT},
    {"U", key::kU},
    {"V", key::kV},
    {"W", key::kW},
    {"X", key::kX},
    {"Y", key::kY},
    {"Z", key::kZ},
    {"0", key::k0},
    {"1", key::k1},
    {"2", key::k2},
    {"3", key::k3},
    {"4", key::k4},
    {"5", key::k5},
    {"6", key::k6},
    {"7", key::k7},
    {"8", key::k8},
    {"9", key::k9},
    {"@", key::kAt},
    {"[", key::kLeftBracket},
    {"]", key::kRightBracket},
    {"^", key::kCaret},
    {"-", key::kMinus},
    {":", key::kColon},
    {";", key::kSemicolon},
    {",", key::kComma},
    {".", key::kPeriod},
    {"/", key::kSlash},
    {"_", key::kUnderscore},
    {"YEN", key::kYen},
    {"KP0", key::kKp0},
    {"KP1", key::kKp1},
    {"KP2", key::kKp2},
    {"KP3", key::kKp3},
    {"KP4", key::kKp4},
    {"KP5", key::kKp5},
    {"KP6", key::kKp6},
    {"KP7", key::kKp7},
    {"KP8", key::kKp8},
    {"KP9", key::kKp9},
    {"KP*", key::kKpStar},
    {"KP+", key::kKpPlus},
    {"KP-", key::kKpMinus},
    {"KP/", key::kKpSlash},
    {"KP=", key::kKpEqual},
    {"KP,", key::kKpComma},
    {"KP.", key::kKpPeriod},
    {"F1", key::kF1},
    {"F2", key::kF2},
    {"F3", key::kF3},
    {"F4", key::kF4},
    {"F5", key::kF5},
    {"F6", key::kF6},
    {"F7", key::kF7},
    {"F8", key::kF8},
    {"F9", key::kF9},
    {"F10", key::kF10},
    {"ESC", key::kEsc},
    {"RETURN", key::kReturn},
    {"SPACE", key::kSpace},
    {"TAB", key::kTab},
    {"BS", key::kBs},
    {"SHIFT", key::kShift},
    {"CTRL", key::kCtrl},
    {"GRPH", key::kGrph},
    {"KANA", key::kKana},
    {"CAPS", key::kCaps},
    {"STOP", key::kStop},
    {"COPY", key::kCopy},
    {"HELP", key::kHelp},
    {"XFER", key::kXfer},
    {"INS", key::kIns},
    {"DEL", key::kDel},
    {"HOME", key::kHomeClr},
    {"UP", key::kUp},
    {"DOWN", key::kDown},
    {"LEFT", key::kLeft},
    {"RIGHT", key::kRight},
    {"ROLLUP", key::kRollUp},
    {"ROLLDOWN", key::kRollDown},
};

// The size test must come first: std::equal is given no end for `name` and would read past a
// shorter one. It also keeps F1 from matching the start of F10.
bool sameIgnoringCase(std::string_view upper, std::string_view name) {
  return upper.size() == name.size() &&
         std::equal(upper.begin(), upper.end(), name.begin(), [](char u, char c) {
           // A plain char may be negative, which std::toupper does not accept, so bytes of UTF-8
           // text go through unsigned char.
           return u == std::toupper(static_cast<unsigned char>(c));
         });
}

}  // namespace

// For "f10" the F1 entry fails on length and the F10 entry matches. An empty name finds nothing,
// since no entry is empty.
std::optional<int> pc98KeyCode(std::string_view name) {
  for (const KeyName& k : kKeyNames) {
    if (sameIgnoringCase(k.name, name)) return k.code;
  }
  return std::nullopt;
}

}  // namespace vd
