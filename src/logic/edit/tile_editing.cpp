/*
 * Runs the engine's tile editor in a loop: a return without ESC redraws the swatches and resumes
 * editing, while ESC rebuilds the tile strings from the segment and ends.
 */
#include "logic/edit/tile_editing.h"

#include <string>

#include "engine/cells.h"
#include "engine/routines.h"
#include "engine/work_segment.h"
#include "logic/edit/edit_screen.h"
#include "logic/shared/session.h"
#include "platform/graphics.h"
#include "platform/machine/machine.h"

namespace vd {

void TileEditing::run() {
  const Session::Visit visit(session_, Place::kTileEditor);
  TileEditorCells cells(seg_);
  cells.startFresh();
  for (;;) {
    engine_.editTiles();
    if (cells.endedByEsc()) {
      rebuildTileStrings(seg_, tiles_);
      return;
    }
    cells.resumeAfterRedraw();
    redrawSwatches();
  }
}

void TileEditing::redrawSwatches() {
  if (session_.swatchShape() == SwatchShape::kSquare) {
    engine_.drawEditorSwatches();
    return;
  }
  constexpr int kPitch = EditScreen::kSwatchPitch;
  Graphics& g = m_.gfx;
  const TileEditorCells cells(seg_);
  int n = cells.firstTileCopy();
  const uint16_t a = cells.topTileAddress();
  for (int i = 0; i < 4; ++i) {
    // Read from the segment, since tiles_ is rebuilt only on ESC.
    const std::string tile = tileStringAt(seg_, static_cast<uint16_t>(a + kTileBytes * i));  // TILE
    g.viewport(188, 32 + kPitch * i, 212, 56 + kPitch * i);
    // The unit circle fills the viewport: for i = 0 its centre is (200, 44) and its radius 12,
    // inside the frame's 13.
    g.window(-1, -1, 1, 1);
    g.circle(0, 0, 1, n, tile);
    // Starting at 13 gives 13, 14, 15, 0.
    n = n > 14 ? 0 : n + 1;
  }
}

}  // namespace vd
