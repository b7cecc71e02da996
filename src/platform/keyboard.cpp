/*
 * Keeps two separate records of the keyboard: a bit map of the keys that are down, and a queue of
 * typed bytes. setKey() changes only the map and its press counts, which scanGroup() turns into
 * active-low bytes, cached until the next change. type() and typeText() fill the queue and
 * takeTyped() empties it, keeping the counts of pressed and marked characters in step.
 * typedByKey() joins the two sides by translating a key and its modifiers into bytes, but it
 * neither reads the map nor queues anything itself.
 */
#include "platform/keyboard.h"

#include "platform/error.h"

namespace vd {

namespace {

constexpr int kGroups = Keyboard::kGroupCount;
constexpr int kBitsPerGroup = 8;
// Lies outside the key codes, so isDown() answers false for it and a bit without a key stays 1 in
// the scanned byte.
constexpr int kNone = -1;
constexpr uint8_t kAllUp = 0xFF;
constexpr uint8_t kCtrlMask = 0x1F;  // CTRL + letter = the letter's code with bits 5-7 cleared

// The key driving each bit of each key group.
constexpr int kGroupTable[kGroups][kBitsPerGroup] = {
    {key::kKp0, key::kKp1, key::kKp2, key::kKp3, key::kKp4, key::kKp5, key::kKp6, key::kKp7},
    {key::kKp8, key::kKp9, key::kKpStar, key::kKpPlus, key::kKpEqual, key::kKpComma, key::kKpPeriod,
     key::kReturn},
    {key::kAt, key::kA, key::kB, key::kC, key::kD, key::kE, key::kF, key::kG},
    {key::kH, key::kI, key::kJ, key::kK, key::kL, key::kM, key::kN, key::kO},
    {key::kP, key::kQ, key::kR, key::kS, key::kT, key::kU, key::kV, key::kW},
    {key::kX, key::kY, key::kZ, key::kLeftBracket, key::kYen, key::kRightBracket, key::kCaret,
     key::kMinus},
    {key::k0, key::k1, key::k2, key::k3, key::k4, key::k5, key::k6, key::k7},
    {key::k8, key::k9, key::kColon, key::kSemicolon, key::kComma, key::kPeriod, key::kSlash,
     key::kUnderscore},
    {key::kHomeClr, key::kUp, key::kRight, key::kDel, key::kGrph, key::kKana, key::kShift,
     key::kCtrl},
    {key::kStop, key::kF1, key::kF2, key::kF3, key::kF4, key::kF5, key::kSpace, key::kEsc},
    {key::kTab, key::kDown, key::kLeft, key::kHelp, key::kCopy, key::kKpMinus, key::kKpSlash,
     key::kCaps},
    {key::kRollUp, key::kRollDown, kNone, kNone, kNone, kNone, kNone, kNone},
    {key::kBs, key::kXfer, key::kF6, key::kF7, key::kF8, key::kF9, key::kF10, key::kIns},
};

// Half-width katakana as the console types them: U+FF61..U+FF9F are the bytes A1h..DFh.
constexpr char kana(char32_t c) { return static_cast<char>(c - U'｡' + 0xA1); }

// A character key of the JIS layout: what it types plain, with SHIFT, with KANA, and with KANA
// and SHIFT (the small kana and the kana signs). 0 = types nothing.
struct CharKey {
  int code;
  // Letters stand in `plain` in lower case, because typedByKey() tests that column to decide
  // whether CTRL applies.
  char plain, shifted, kanaPlain, kanaShifted;
};

// Keys without a small kana or sign repeat the plain kana in the last column, so SHIFT changes
// nothing there. As an example of the conversion, U+FF71 (ｱ) becomes 71h - 61h + A1h = B1h.
constexpr CharKey kCharKeys[] = {
    {key::k1, '1', '!', kana(U'ﾇ'), kana(U'ﾇ')},
    {key::k2, '2', '"', kana(U'ﾌ'), kana(U'ﾌ')},
    {key::k3, '3', '#', kana(U'ｱ'), kana(U'ｧ')},
    {key::k4, '4', '$', kana(U'ｳ'), kana(U'ｩ')},
    {key::k5, '5', '%', kana(U'ｴ'), kana(U'ｪ')},
    {key::k6, '6', '&', kana(U'ｵ'), kana(U'ｫ')},
    {key::k7, '7', '\'', kana(U'ﾔ'), kana(U'ｬ')},
    {key::k8, '8', '(', kana(U'ﾕ'), kana(U'ｭ')},
    {key::k9, '9', ')', kana(U'ﾖ'), kana(U'ｮ')},
    {key::k0, '0', 0, kana(U'ﾜ'), kana(U'ｦ')},
    {key::kMinus, '-', '=', kana(U'ﾎ'), kana(U'ﾎ')},
    {key::kCaret, '^', '`', kana(U'ﾍ'), kana(U'ﾍ')},
    {key::kYen, '\\', '|', kana(U'ｰ'), kana(U'ｰ')},
    {key::kQ, 'q', 'Q', kana(U'ﾀ'), kana(U'ﾀ')},
    {key::kW, 'w', 'W', kana(U'ﾃ'), kana(U'ﾃ')},
    {key::kE, 'e', 'E', kana(U'ｲ'), kana(U'ｨ')},
    {key::kR, 'r', 'R', kana(U'ｽ'), kana(U'ｽ')},
    {key::kT, 't', 'T', kana(U'ｶ'), kana(U'ｶ')},
    {key::kY, 'y', 'Y', kana(U'ﾝ'), kana(U'ﾝ')},
    {key::kU, 'u', 'U', kana(U'ﾅ'), kana(U'ﾅ')},
    {key::kI, 'i', 'I', kana(U'ﾆ'), kana(U'ﾆ')},
    {key::kO, 'o', 'O', kana(U'ﾗ'), kana(U'ﾗ')},
    {key::kP, 'p', 'P', kana(U'ｾ'), kana(U'ｾ')},
    {key::kAt, '@', '~', kana(U'ﾞ'), kana(U'ﾞ')},
    {key::kLeftBracket, '[', '{', kana(U'ﾟ'), kana(U'｢')},
    {key::kA, 'a', 'A', kana(U'ﾁ'), kana(U'ﾁ')},
    {key::kS, 's', 'S', kana(U'ﾄ'), kana(U'ﾄ')},
    {key::kD, 'd', 'D', kana(U'ｼ'), kana(U'ｼ')},
    {key::kF, 'f', 'F', kana(U'ﾊ'), kana(U'ﾊ')},
    {key::kG, 'g', 'G', kana(U'ｷ'), kana(U'ｷ')},
    {key::kH, 'h', 'H', kana(U'ｸ'), kana(U'ｸ')},
    {key::kJ, 'j', 'J', kana(U'ﾏ'), kana(U'ﾏ')},
    {key::kK, 'k', 'K', kana(U'ﾉ'), kana(U'ﾉ')},
    {key::kL, 'l', 'L', kana(U'ﾘ'), kana(U'ﾘ')},
    {key::kSemicolon, ';', '+', kana(U'ﾚ'), kana(U'ﾚ')},
    {key::kColon, ':', '*', kana(U'ｹ'), kana(U'ｹ')},
    {key::kRightBracket, ']', '}', kana(U'ﾑ'), kana(U'｣')},
    {key::kZ, 'z', 'Z', kana(U'ﾂ'), kana(U'ｯ')},
    {key::kX, 'x', 'X', kana(U'ｻ'), kana(U'ｻ')},
    {key::kC, 'c', 'C', kana(U'ｿ'), kana(U'ｿ')},
    {key::kV, 'v', 'V', kana(U'ﾋ'), kana(U'ﾋ')},
    {key::kB, 'b', 'B', kana(U'ｺ'), kana(U'ｺ')},
    {key::kN, 'n', 'N', kana(U'ﾐ'), kana(U'ﾐ')},
    {key::kM, 'm', 'M', kana(U'ﾓ'), kana(U'ﾓ')},
    {key::kComma, ',', '<', kana(U'ﾈ'), kana(U'､')},
    {key::kPeriod, '.', '>', kana(U'ﾙ'), kana(U'｡')},
    {key::kSlash, '/', '?', kana(U'ﾒ'), kana(U'･')},
    {key::kUnderscore, '_', '_', kana(U'ﾛ'), kana(U'ﾛ')},
};

// Keys that type one fixed character whatever the modifiers.
struct FixedKey {
  int code;
  uint8_t typed;
  // Handed on as Typed::printable.
  bool printable;
};

// Searched before kCharKeys and before the CTRL test, so CTRL with one of these keys still types
// its character. HOME/CLR is absent because SHIFT changes what it types.
constexpr FixedKey kFixedKeys[] = {
    {key::kSpace, code::kSpace, true},
    {key::kKp0, '0', true},
    {key::kKp1, '1', true},
    {key::kKp2, '2', true},
    {key::kKp3, '3', true},
    {key::kKp4, '4', true},
    {key::kKp5, '5', true},
    {key::kKp6, '6', true},
    {key::kKp7, '7', true},
    {key::kKp8, '8', true},
    {key::kKp9, '9', true},
    {key::kKpStar, '*', true},
    {key::kKpPlus, '+', true},
    {key::kKpMinus, '-', true},
    {key::kKpSlash, '/', true},
    {key::kKpEqual, '=', true},
    {key::kKpComma, ',', true},
    {key::kKpPeriod, '.', true},
    {key::kReturn, code::kReturn, false},
    {key::kTab, code::kTab, false},
    {key::kBs, code::kBs, false},
    {key::kEsc, code::kEsc, false},
    {key::kRollUp, code::kRollUp, false},
    {key::kRollDown, code::kRollDown, false},
    {key::kIns, code::kIns, false},
    {key::kDel, code::kDel, false},
    {key::kUp, code::kUp, false},
    {key::kLeft, code::kLeft, false},
    {key::kRight, code::kRight, false},
    {key::kDown, code::kDown, false},
    {key::kHelp, code::kHelp, false},
};

// Takes the unshifted character of a key, so the A key counts as a letter even while SHIFT is
// held.
bool isLetter(char c) { return c >= 'a' && c <= 'z'; }

}  // namespace

// Repeated calls with `down` set, as from auto-repeat, count as one press until the key is
// released. Key 1Dh (29) is bit 5 of byte 3 in the map.
void Keyboard::setKey(int keyCode, bool down) {
  if (keyCode < 0 || keyCode >= key::kCount) return;  // no such key on the machine
  const auto bit = static_cast<uint8_t>(1u << (keyCode % 8));
  groupsValid_ = false;
  if (down) {
    // Must come before the bit is set: afterwards isDown() would be true and no press would be
    // counted.
    if (!isDown(keyCode)) ++presses_[keyCode];
    map_[keyCode / 8] |= bit;
  } else {
    map_[keyCode / 8] &= static_cast<uint8_t>(~bit);
  }
}

bool Keyboard::isDown(int keyCode) const {
  if (keyCode < 0 || keyCode >= key::kCount) return false;
  return (map_[keyCode / 8] >> (keyCode % 8)) & 1;
}

// The count wraps at 32 bits and is not reset by releaseAll(), so compare it with an earlier value
// for a difference.
uint32_t Keyboard::presses(int keyCode) const {
  if (keyCode < 0 || keyCode >= key::kCount) return 0;
  return presses_[keyCode];
}

// Leaves the press counts and the typed queue as they are. A key still held that is reported down
// again counts as a new press.
void Keyboard::releaseAll() {
  map_.fill(0);
  groupsValid_ = false;
}

// Works out all the groups on the first scan after a change and answers from the cache until the
// next one. With A and C down, group 226 is index 2 and loses bits 1 and 3, giving F5h.
uint8_t Keyboard::scanGroup(int number) const {
  const int g = number - group::kFirst;
  if (g < 0 || g >= kGroups) throw MachineError(err::kIllegalCall);
  // Programs poll the groups far more often than keys change: the bytes are worked out again
  // only after a change.
  if (!groupsValid_) {
    // Every group is rebuilt, not just the one asked for, because a single flag vouches for the
    // whole cache.
    for (int i = 0; i < kGroups; ++i) {
      uint8_t byte = kAllUp;
      for (int bit = 0; bit < kBitsPerGroup; ++bit) {
        if (isDown(kGroupTable[i][bit])) byte &= static_cast<uint8_t>(~(1u << bit));
      }
      groups_[i] = byte;
    }
    groupsValid_ = true;
  }
  return groups_[g];
}

// The bound counts only characters from presses, so a long pasted text does not lock the keys out.
// A text can be cut in the middle: with 14 waiting, a function key's 5 bytes leave 2 in the queue
// and lose 3.
void Keyboard::type(std::string_view bytes) {
  for (char c : bytes) {
    if (pressed_ >= kPressBound) return;
    queue_.push_back({static_cast<uint8_t>(c), true});
    ++pressed_;
  }
}

void Keyboard::typeText(std::string_view bytes) {
  // Not counted in pressed_; the false flag keeps takeTyped() from lowering that count for these
  // bytes.
  for (char c : bytes) queue_.push_back({static_cast<uint8_t>(c), false});
}

// The one place that removes single characters, discardMarked() included, so both counts are kept
// right here.
std::optional<uint8_t> Keyboard::takeTyped() {
  if (queue_.empty()) return std::nullopt;
  const Waiting w = queue_.front();
  queue_.pop_front();
  if (w.fromPress) --pressed_;
  // Marked characters are at the front, so the byte just taken was a marked one whenever any are
  // left.
  if (marked_ > 0) --marked_;
  return w.byte;
}

// Takes the group as an index from 0, unlike scanGroup(), which takes the program's number from
// 224.
int groupKey(int group, int bit) {
  if (group < 0 || group >= kGroups || bit < 0 || bit >= kBitsPerGroup) return kNone;
  return kGroupTable[group][bit];
}

// Tries the function keys, HOME/CLR, the fixed keys and then the character keys; the first match
// decides. Only in the last step do CTRL and KANA matter, and CTRL wins over KANA and SHIFT.
Typed typedByKey(int keyCode, bool shift, bool ctrl, bool kana,
                 const std::array<std::string, 10>& fkeyText) {
  // Relies on the codes of F1 to F10 being consecutive: F10 is 6Bh - 62h = index 9.
  if (keyCode >= key::kF1 && keyCode <= key::kF10) return {fkeyText[keyCode - key::kF1], false};
  if (keyCode == key::kHomeClr) {
    return {std::string(1, static_cast<char>(shift ? code::kShiftHome : code::kHomeClr)), false};
  }
  for (const FixedKey& k : kFixedKeys) {
    if (k.code == keyCode) return {std::string(1, static_cast<char>(k.typed)), k.printable};
  }
  for (const CharKey& k : kCharKeys) {
    if (k.code != keyCode) continue;
    if (ctrl) {
      // CTRL turns a letter into its control code; with other character keys it types nothing.
      if (!isLetter(k.plain)) return {};
      // 'c' (63h) gives 03h, the code::kCtrlC that the input services treat as STOP, and 'm' (6Dh)
      // gives 0Dh, the same byte as RETURN.
      return {std::string(1, static_cast<char>(k.plain & kCtrlMask)), false};
    }
    const char c = kana ? (shift ? k.kanaShifted : k.kanaPlain) : (shift ? k.shifted : k.plain);
    // Happens for SHIFT+0. Without this test a NUL byte would be returned as a printable
    // character.
    if (c == 0) return {};
    return {std::string(1, c), true};
  }
  return {};  // modifiers, STOP, COPY, XFER and codes without a key
}

}  // namespace vd
