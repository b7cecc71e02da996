#pragma once
#include <optional>
#include <random>
#include <string>

namespace vd {

class Machine;
class WorkSegment;
class ScreenOps;
class Session;
class PaletteModel;

// Steps the red, green and blue levels of four palette entries at a time.
class PaletteEditor {
 public:
  PaletteEditor(Machine& machine, WorkSegment& segment, ScreenOps& ops, Session& session,
                PaletteModel& palette)
      : m_(machine), seg_(segment), ops_(ops), session_(session), palette_(palette) {}

  void open();       // returns on ESC
  void showGroup();  // the four numbers of the group on show
  int group() const { return group_; }

  // Level steps on the current entry, carrying along the chain blue -> red -> green -> blue.
  void stepUp(int gun);
  void stepDown(int gun);

 private:
  void testLevelKeys();
  void nextGroup();
  void previousGroup();
  void markGroup();
  void systemValuePrompt();
  int groupRow(int line) const;  // text row of line 0..3 of the group on show

  Machine& m_;
  WorkSegment& seg_;
  ScreenOps& ops_;
  Session& session_;
  PaletteModel& palette_;
  int group_ = 0;                       // LY: the group of four entries the steps act on, 0..3
  std::optional<std::mt19937> random_;  // seeded when a group is first marked, not at start-up
};

}  // namespace vd
