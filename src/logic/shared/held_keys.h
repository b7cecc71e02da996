#pragma once
#include <cstdint>

#include "platform/keyboard.h"
#include "platform/machine/machine.h"

namespace vd {

// A held-key test: one key-group scan that must read exactly this byte, so the named keys are
// down and no other key of their group is.
struct HeldKey {
  int group;
  uint8_t value;
};

// The held keys the screens test.
namespace held {
constexpr HeldKey kX{group::kXToMinus, 0xFE};
constexpr HeldKey kZ{group::kXToMinus, 0xFB};
constexpr HeldKey kF1{group::kStopToEsc, 0xFD};
constexpr HeldKey kF3{group::kStopToEsc, 0xF7};
constexpr HeldKey kShift{group::kModifiers, 0xBF};
constexpr HeldKey kAtAndD{group::kLettersAtToG, 0xEE};
constexpr HeldKey kF7{group::kBsToIns, 0xF7};
constexpr HeldKey kF9{group::kBsToIns, 0xDF};
}  // namespace held

inline bool isHeld(Machine& m, HeldKey k) { return m.scanGroup(k.group) == k.value; }

}  // namespace vd
