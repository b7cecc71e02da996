#include "logic/edit/tile_editing.h"

#include <string>

#include "engine/routines.h"
#include "engine/work_segment.h"
#include "logic/edit/edit_screen.h"
#include "logic/shared/session.h"
#include "platform/machine/machine.h"

namespace vd {

void TileEditing::run() {
  const Session::Visit visit(session_, Place::kTileEditor);
  seg_.setByte(seg::kLastKey, 0);
  seg_.setByte(seg::kResumeCell, 0);
  for (;;) {
    engine_.run(Routine::kTileEditor, 0);
    if (seg_.byte(seg::kLastKey) == seg::kEscKey) {
      rebuildTileStrings(seg_, tiles_);
      return;
    }
    seg_.setByte(seg::kResumeCell, 1);
    redrawSwatches();
  }
}

void TileEditing::redrawSwatches() {
  if (session_.swatchShape() == SwatchShape::kSquare) {
    engine_.run(Routine::kEditorSwatches, 0);
    return;
  }
  constexpr int kPitch = EditScreen::kSwatchPitch;
  Graphics& g = m_.gfx;
  int n = seg_.byte(seg::kFirstTileCopy);
  const uint16_t a = seg_.word(seg::kTileAddress);
  for (int i = 0; i < 4; ++i) {
    const std::string tile = tileStringAt(seg_, static_cast<uint16_t>(a + 32 * i));  // TILE
    g.viewport(188, 32 + kPitch * i, 212, 56 + kPitch * i);
    g.window(-1, -1, 1, 1);
    g.circle(0, 0, 1, n, tile);
    n = n > 14 ? 0 : n + 1;
  }
}

}  // namespace vd
