#pragma once
#include <string>

#include "engine/work_segment.h"
#include "logic/shared/screen_ops.h"
#include "logic/shared/tile_table.h"
#include "platform/graphics.h"

namespace vd {

class Machine;

class MainScreen;
class PaletteModel;

// Start-up: the screens and the mouse set up, the work segment loaded, the title shown, and STOP
// handed to the main screen.
class Startup {
 public:
  Startup(Machine& machine, WorkSegment& segment, TileStrings& tiles, ScreenOps& ops,
          PaletteModel& palette, MainScreen& mainScreen)
      : m_(machine),
        seg_(segment),
        tiles_(tiles),
        ops_(ops),
        palette_(palette),
        mainScreen_(mainScreen) {}

  void run();

 private:
  static std::string pointerPattern();
  static TileString backdropTile();

  Machine& m_;
  WorkSegment& seg_;
  TileStrings& tiles_;
  ScreenOps& ops_;
  PaletteModel& palette_;
  MainScreen& mainScreen_;
};

}  // namespace vd
