#pragma once
#include <cstdint>

#include "engine/work_segment.h"
#include "platform/machine/machine.h"

namespace vd {

// Entry offsets of the routines in the image; the logic names a routine by it.
enum class Routine : uint16_t {
  kTileEditor = 0x1F00,          // USR0: the interactive tile editor
  kSwatchCentres = 0x2200,       // USR1: records the 17 swatch centres
  kBrushFullFootprint = 0x2390,  // USR2: ends single-row mode
  kEditorSwatches = 0x10CA,      // USR3: the editor's column of four swatch blocks
  kPanelSwatchGrid = 0x12A0,     // USR4: the panel's 4 x 4 square swatches
  kPanelTilePreview = 0x124A,    // USR5: the panel's tile preview block
  kIntensityFill = 0x24F9,       // USR6: sets the drawing page's intensity plane
  kSavePanelArea = 0x1600,       // ACM: saves the area under the panel
  kRestorePanelArea = 0x1640,    // PSCREN: restores it
  kBrushStamp = 0x1C20,          // PSCRE: one brush stamp
};

// The mouse state record handed to the reference routines.
struct MouseRecord {
  int16_t left = 0;   // AX
  int16_t right = 0;  // BX
  int16_t x = 0;      // CX
  int16_t y = 0;      // DX
};

// The engine: the routines of the image, working on the drawing page's planes, the text layer's
// cells and the work segment. They talk to the logic only through the segment's cells.
class Engine {
 public:
  Engine(Machine& machine, WorkSegment& segment) : m_(machine), seg_(segment) {}

  // Integer-argument routines: the argument is given back unchanged.
  int16_t run(Routine r, int16_t argument);
  // Reference routines (save, restore the panel area, brush stamp); they read x and y and
  // write none of the fields.
  void run(Routine r, MouseRecord& record);

  void tileEditor();
  void swatchCentres();
  void brushFullFootprint();
  void editorSwatches();
  void panelSwatchGrid();
  void panelTilePreview();
  void intensityFill();
  void savePanelArea(int x, int y);
  void restorePanelArea();
  void brushStamp(int x, int y);

 private:
  Machine& m_;
  WorkSegment& seg_;
};

}  // namespace vd
