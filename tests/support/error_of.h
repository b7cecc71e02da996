#pragma once
#include <functional>

#include "platform/error.h"

namespace vd::test {

// The error number an action raises, 0 if it succeeds.
inline int errorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const MachineError& e) {
    return e.number;
  }
  return 0;
}

}  // namespace vd::test
