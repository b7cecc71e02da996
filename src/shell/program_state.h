#pragma once
#include "engine/routines.h"
#include "engine/work_segment.h"
#include "files/file_menu.h"
#include "files/pattern_file.h"
#include "files/screen_file.h"
#include "palette/palette_editor.h"
#include "palette/palette_file.h"
#include "palette/palette_model.h"
#include "platform/machine.h"
#include "shell/shell.h"
#include "shell/shell_ops.h"
#include "tiles/paint_size.h"
#include "tiles/panel.h"
#include "tiles/pattern_edit.h"
#include "tiles/tile_table.h"

namespace vd {

// The program object: the machine, the work segment with its engine, and every subsystem with
// the variables it owns. Subsystems reach one another through it, as the screens lead into one
// another.
struct ProgramState {
  explicit ProgramState(Machine& machine) : m(machine), engine(machine, seg) {}

  Machine& m;
  WorkSegment seg;
  Engine engine;
  TileStrings TILE2;

  ShellOps ops{*this};
  Shell shell{*this};
  Panel panel{*this};
  PaintSize paint{*this};
  PatternEdit edit{*this};
  FileMenu menu{*this};
  PatternFile pattern{*this};
  ScreenFile screen{*this};
  PaletteModel palette{*this};
  PaletteEditor paletteEditor{*this};
  PaletteFile paletteFile{*this};
};

}  // namespace vd
