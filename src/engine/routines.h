#pragma once
#include <cstdint>

#include "engine/work_segment.h"

namespace vd {

class Machine;

// The engine: the routines of the image, working on the drawing page's planes, the text layer's
// cells and the work segment. They talk to the logic only through the segment's cells
// (engine/cells.h).
class Engine {
 public:
  Engine(Machine& machine, WorkSegment& segment) : m_(machine), seg_(segment) {}

  // The interactive tile editor; returns on ESC or a key that redraws the swatches.
  void editTiles();
  // Records the 17 swatch centres of the panel at the panel offset.
  void recordSwatchCentres();
  // Ends single-row mode: the next stamp paints the whole brush.
  void useFullFootprint();
  // The pattern-edit screen's column of four swatch blocks.
  void drawEditorSwatches();
  // The panel's 4 x 4 square swatches.
  void drawPanelSwatchGrid();
  // The panel's tile preview block.
  void drawPanelTilePreview();
  // Sets the drawing page's intensity plane.
  void fillIntensityPlane();
  // Saves the area under a panel at (x, y), and restores it.
  void savePanelArea(int x, int y);
  void restorePanelArea();
  // One brush stamp at (x, y).
  void brushStamp(int x, int y);

 private:
  Machine& m_;
  WorkSegment& seg_;
};

}  // namespace vd
