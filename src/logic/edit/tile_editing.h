#pragma once

#include "logic/shared/tile_table.h"

namespace vd {

class Machine;
class WorkSegment;
class Engine;
class Session;

// The tile editor on the pattern-edit screen: it runs until its end key, the swatches drawn
// again after every change, and the tile strings follow the edited table.
class TileEditing {
 public:
  TileEditing(Machine& machine, WorkSegment& segment, Engine& engine, Session& session,
              TileStrings& tileStrings)
      : m_(machine), seg_(segment), engine_(engine), session_(session), tiles_(tileStrings) {}

  void run();

 private:
  void redrawSwatches();

  Machine& m_;
  WorkSegment& seg_;
  Engine& engine_;
  Session& session_;
  TileStrings& tiles_;
};

}  // namespace vd
