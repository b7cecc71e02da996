#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace vd {

// PC-98 key codes of the keys the program and the hosts name.
namespace key {
constexpr int kEsc = 0x00, k1 = 0x01, k2 = 0x02, k3 = 0x03, k4 = 0x04, k5 = 0x05, k6 = 0x06,
              k7 = 0x07, k8 = 0x08, k9 = 0x09, k0 = 0x0A, kMinus = 0x0B, kCaret = 0x0C, kYen = 0x0D,
              kBs = 0x0E, kTab = 0x0F, kQ = 0x10, kW = 0x11, kE = 0x12, kR = 0x13, kT = 0x14,
              kY = 0x15, kU = 0x16, kI = 0x17, kO = 0x18, kP = 0x19, kAt = 0x1A,
              kLeftBracket = 0x1B, kReturn = 0x1C, kA = 0x1D, kS = 0x1E, kD = 0x1F, kF = 0x20,
              kG = 0x21, kH = 0x22, kJ = 0x23, kK = 0x24, kL = 0x25, kSemicolon = 0x26,
              kColon = 0x27, kRightBracket = 0x28, kZ = 0x29, kX = 0x2A, kC = 0x2B, kV = 0x2C,
              kB = 0x2D, kN = 0x2E, kM = 0x2F, kComma = 0x30, kPeriod = 0x31, kSlash = 0x32,
              kUnderscore = 0x33, kSpace = 0x34, kXfer = 0x35, kRollUp = 0x36, kRollDown = 0x37,
              kIns = 0x38, kDel = 0x39, kUp = 0x3A, kLeft = 0x3B, kRight = 0x3C, kDown = 0x3D,
              kHomeClr = 0x3E, kHelp = 0x3F, kKpMinus = 0x40, kKpSlash = 0x41, kKp7 = 0x42,
              kKp8 = 0x43, kKp9 = 0x44, kKpStar = 0x45, kKp4 = 0x46, kKp5 = 0x47, kKp6 = 0x48,
              kKpPlus = 0x49, kKp1 = 0x4A, kKp2 = 0x4B, kKp3 = 0x4C, kKpEqual = 0x4D, kKp0 = 0x4E,
              kKpComma = 0x4F, kKpPeriod = 0x50, kStop = 0x60, kCopy = 0x61, kF1 = 0x62, kF2 = 0x63,
              kF3 = 0x64, kF4 = 0x65, kF5 = 0x66, kF6 = 0x67, kF7 = 0x68, kF8 = 0x69, kF9 = 0x6A,
              kF10 = 0x6B, kShift = 0x70, kCaps = 0x71, kKana = 0x72, kGrph = 0x73, kCtrl = 0x74;
constexpr int kCount = 128;
}  // namespace key

// Key groups read by the program: number 224 + group.
namespace group {
constexpr int kFirst = 224;
constexpr int kKeypadHigh = 225, kLettersAtToG = 226, kXToMinus = 229, kModifiers = 232,
              kStopToEsc = 233, kTabToCaps = 234, kRoll = 235, kBsToIns = 236;
}  // namespace group

// Typed characters the console assigns to editing keys.
namespace code {
constexpr uint8_t kHelp = 0x01, kCtrlC = 0x03, kBs = 0x08, kTab = 0x09, kShiftHome = 0x0B,
                  kHomeClr = 0x0C, kReturn = 0x0D, kIns = 0x12, kEsc = 0x1B, kRight = 0x1C,
                  kLeft = 0x1D, kUp = 0x1E, kDown = 0x1F, kSpace = 0x20, kDel = 0x7F,
                  kRollUp = 0xF8, kRollDown = 0xF9;
}  // namespace code

// The key-state map (one bit per PC-98 key code) and the typed-character queue.
class Keyboard {
 public:
  static constexpr int kGroupCount = 13;  // key groups 224..236

  void setKey(int keyCode, bool down);
  bool isDown(int keyCode) const;
  // How many times the key has gone down, so that a toggle can act once per press.
  uint32_t presses(int keyCode) const;
  void releaseAll();
  // Key-group scan: group number 224..236 -> active-low byte; other numbers raise error 5.
  uint8_t scanGroup(int number) const;

  // Key presses keep at most kPressBound characters waiting, as the machine's key buffer did.
  static constexpr size_t kPressBound = 16;
  // What a key press types: characters that find the bound reached are dropped.
  void type(std::string_view bytes);
  // A text arriving as one piece (a pasted or composed text, a script's text): never cut, and
  // outside the bound; presses that follow it wait behind it.
  void typeText(std::string_view bytes);
  bool hasTyped() const { return !queue_.empty(); }
  std::optional<uint8_t> takeTyped();
  void discardTyped() {
    queue_.clear();
    pressed_ = 0;
    marked_ = 0;
  }
  // Marks every character waiting now; discardMarked() drops those, and keeps what came after.
  void markTyped() { marked_ = queue_.size(); }
  void unmark() { marked_ = 0; }
  void discardMarked() {
    while (marked_ > 0) takeTyped();
  }

 private:
  struct Waiting {
    uint8_t byte;
    bool fromPress;
  };

  std::array<uint8_t, key::kCount / 8> map_{};         // bit (code mod 8) of byte (code div 8)
  mutable std::array<uint8_t, kGroupCount> groups_{};  // scanGroup's bytes, while valid
  mutable bool groupsValid_ = false;
  std::array<uint32_t, key::kCount> presses_{};
  std::deque<Waiting> queue_;
  size_t pressed_ = 0;  // characters in the queue that key presses typed
  size_t marked_ = 0;   // characters at the queue's front that markTyped() marked
};

// The PC-98 key (code) driving bit `bit` of group `group` (0..12), or -1 where no key is.
int groupKey(int group, int bit);

// What a PC-98 key types on the JIS layout with the given modifiers: the text (possibly empty)
// and whether it is a printable character (which a window host takes from its own text input
// instead). Function keys type their texts from `fkeyText`.
struct Typed {
  std::string bytes;
  bool printable = false;
};
Typed typedByKey(int keyCode, bool shift, bool ctrl, bool kana,
                 const std::array<std::string, 10>& fkeyText);

}  // namespace vd
