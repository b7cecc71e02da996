/*
 * Maps a routine code to the Engine method that carries it out. The two overloads accept separate
 * sets of codes, and a code given to the wrong one throws kIllegalCall before any routine runs.
 */
#include "engine/routines.h"
#include "platform/error.h"

namespace vd {

int16_t Engine::run(Routine r, int16_t argument) {
  switch (r) {
    case Routine::kTileEditor:
      tileEditor();
      break;
    case Routine::kSwatchCentres:
      swatchCentres();
      break;
    case Routine::kBrushFullFootprint:
      brushFullFootprint();
      break;
    case Routine::kEditorSwatches:
      editorSwatches();
      break;
    case Routine::kPanelSwatchGrid:
      panelSwatchGrid();
      break;
    case Routine::kPanelTilePreview:
      panelTilePreview();
      break;
    case Routine::kIntensityFill:
      intensityFill();
      break;
    default:
      throw MachineError(err::kIllegalCall);
  }
  return argument;
}

// Restoring takes no position: it reuses the panel offset that savePanelArea left in the work
// segment, so a save has to come first.
void Engine::run(Routine r, MouseRecord& record) {
  switch (r) {
    case Routine::kSavePanelArea:
      savePanelArea(record.x, record.y);
      break;
    case Routine::kRestorePanelArea:
      restorePanelArea();
      break;
    case Routine::kBrushStamp:
      brushStamp(record.x, record.y);
      break;
    default:
      throw MachineError(err::kIllegalCall);
  }
}

}  // namespace vd
