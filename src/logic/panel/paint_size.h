#pragma once
#include <string_view>

#include "engine/routines.h"
#include "engine/work_segment.h"
#include "logic/shared/screen_ops.h"
#include "logic/shared/session.h"

namespace vd {

class Machine;

class Panel;

// The paint size: the brush cells, the pointer's hot spot, the notice and the panel's preview.
class PaintSize {
 public:
  PaintSize(Machine& machine, WorkSegment& segment, Engine& engine, ScreenOps& ops,
            const Session& session, const Panel& panel)
      : m_(machine), seg_(segment), engine_(engine), ops_(ops), session_(session), panel_(panel) {}

  static constexpr int kSmallest = 1, kLargest = 5;

  // The size a typed character chooses: "1" to "5" give 1 to 5, anything else 0.
  static int sizeOfKey(std::string_view typed);
  // 1..5 once chosen, 0 before.
  int size() const { return size_; }
  // Takes the size and applies it: the cells for it, the one-second notice at the panel's
  // cell, then the text cleared and the pointer shown. A size outside 1..5 applies nothing.
  void choose(int size);
  // Draws the size preview in the panel at its origin for the size and the swatch shape.
  void drawPreview();

 private:
  void apply();

  Machine& m_;
  WorkSegment& seg_;
  Engine& engine_;
  ScreenOps& ops_;
  const Session& session_;
  const Panel& panel_;
  int size_ = 0;  // R
};

}  // namespace vd
