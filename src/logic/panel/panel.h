#pragma once
#include <cstdint>

#include "engine/routines.h"
#include "engine/work_segment.h"
#include "logic/shared/screen_ops.h"
#include "logic/shared/session.h"
#include "logic/shared/tile_table.h"

namespace vd {

class Machine;

class PaintSize;
class PatternEdit;

// The 128 x 128 selection panel: swatches of one colour bank, tile and paint-size previews.
class Panel {
 public:
  Panel(Machine& machine, WorkSegment& segment, Engine& engine, ScreenOps& ops, Session& session,
        const TileStrings& tiles, PaintSize& paintSize, PatternEdit& patternEdit)
      : m_(machine),
        seg_(segment),
        engine_(engine),
        ops_(ops),
        session_(session),
        tiles_(tiles),
        paintSize_(paintSize),
        patternEdit_(patternEdit) {}

  static constexpr int kCellWidth = 8, kCellHeight = 16;  // pixels of a text cell

  // Places the origin for a pointer at (x, y): on a whole text column, and pinned so that the
  // panel stays on the screen.
  void placeAt(int16_t x, int16_t y);
  int16_t originX() const { return originX_; }
  int16_t originY() const { return originY_; }
  // The text cell at the panel origin.
  int originColumn() const { return originX_ / kCellWidth; }
  int originRow() const { return originY_ / kCellHeight; }
  int bank() const { return bank_; }
  int swatch() const { return swatch_; }
  // Offset of the bank's first tile in the work segment.
  uint16_t bankTiles() const;

  // Opens the panel; returns when it closes with the left button or SPACE (f9 goes on to the
  // pattern-edit screen and does not return).
  void open();

 private:
  // Counts left-button releases until there is one.
  void waitLeftRelease();
  void redrawSwatches();
  void tilePreview();
  void pick();
  void close();

  Machine& m_;
  WorkSegment& seg_;
  Engine& engine_;
  ScreenOps& ops_;
  Session& session_;
  const TileStrings& tiles_;
  PaintSize& paintSize_;
  PatternEdit& patternEdit_;
  int16_t originX_ = 0;  // GX
  int16_t originY_ = 0;  // LX (a y coordinate)
  int bank_ = 0;         // C: colour bank, 0 or 1
  int swatch_ = 0;       // B: selected swatch, 0..15
};

}  // namespace vd
