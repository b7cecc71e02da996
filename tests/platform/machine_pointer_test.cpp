#include <gtest/gtest.h>

#include "platform/mouse.h"
#include "support/paced_host.h"

namespace vd {
namespace {

// A move that comes in at either of the pointer's two queries gives both of its coordinates:
// never the old x with the new y, which the brush would stamp at and the pointer be put back to.
TEST(MachinePointer, AMoveDuringEitherQueryGivesBothCoordinates) {
  for (int moveAt = 1; moveAt <= 2; ++moveAt) {
    test::PacedMachine pm;
    Machine& m = pm.m;
    m.mouse.start();
    m.mouse.moveTo(100, 50);
    const long before = pm.host.queries();
    pm.host.onQuery = [&] {
      if (pm.host.queries() - before == moveAt) m.mouse.moveTo(300, 250);
    };
    const Machine::PointerPosition at = m.pointer();
    EXPECT_EQ(at.x, 300) << "moved at query " << moveAt;
    EXPECT_EQ(at.y, 250) << "moved at query " << moveAt;
    EXPECT_EQ(pm.host.queries() - before, 2) << "a script's timing counts two queries";
  }
}

}  // namespace
}  // namespace vd
