/*
 * Checks how engine routines may be run: those that take an integer hand it back, and a routine
 * given the other kind of argument, or a number such as 0x1234, raises a MachineError.
 */
#include <gtest/gtest.h>

#include "engine/routines.h"
#include "engine_fixture.h"
#include "platform/error.h"

namespace vd {
namespace {

TEST(EngineRun, IntegerRoutinesGiveTheArgumentBack) {
  test::EngineRig rig;
  EXPECT_EQ(rig.e.run(Routine::kIntensityFill, 1234), 1234);
  EXPECT_EQ(rig.e.run(Routine::kBrushFullFootprint, -7), -7);
  EXPECT_EQ(rig.e.run(Routine::kSwatchCentres, 0), 0);
}

TEST(EngineRun, ARoutineRunTheWrongWayIsAnIllegalCall) {
  test::EngineRig rig;
  MouseRecord r;
  for (Routine routine :
       {Routine::kSavePanelArea, Routine::kRestorePanelArea, Routine::kBrushStamp}) {
    try {
      // The expected error leaves the try block here, so the failure line runs only if nothing was
      // thrown.
      rig.e.run(routine, 0);
      ADD_FAILURE() << "no error";
    } catch (const MachineError& e) {
      EXPECT_EQ(e.number, err::kIllegalCall);
    }
  }
  for (Routine routine :
       {Routine::kTileEditor, Routine::kEditorSwatches, Routine::kIntensityFill}) {
    try {
      rig.e.run(routine, r);
      ADD_FAILURE() << "no error";
    } catch (const MachineError& e) {
      EXPECT_EQ(e.number, err::kIllegalCall);
    }
  }
  EXPECT_THROW(rig.e.run(static_cast<Routine>(0x1234), 0), MachineError);
}

}  // namespace
}  // namespace vd
