#pragma once
#include "engine/routines.h"
#include "engine/work_segment.h"
#include "logic/edit/directory_listing.h"
#include "logic/edit/edit_screen.h"
#include "logic/edit/pattern_edit.h"
#include "logic/edit/tile_editing.h"
#include "logic/files/file_menu.h"
#include "logic/files/file_operation.h"
#include "logic/files/palette_file.h"
#include "logic/files/pattern_file.h"
#include "logic/files/screen_file.h"
#include "logic/main/main_screen.h"
#include "logic/main/startup.h"
#include "logic/palette/palette_editor.h"
#include "logic/palette/palette_model.h"
#include "logic/panel/paint_size.h"
#include "logic/panel/panel.h"
#include "logic/shared/quit.h"
#include "logic/shared/screen_ops.h"
#include "logic/shared/session.h"
#include "logic/shared/tile_table.h"

namespace vd {

class Machine;

// The program object's wiring: the machine, the work segment with its engine, and every
// subsystem, each built with references to just the parts it uses. Members may name ones declared
// after them, since none uses another before the program runs. Only the program object, the
// tests, the fuzz targets and the benchmarks reach into it; no subsystem sees it.
struct ProgramState {
  explicit ProgramState(Machine& machine) : m(machine), engine(machine, seg) {}

  Machine& m;
  WorkSegment seg;
  Engine engine;
  TileStrings tileStrings;  // TILE2

  Session session;
  ScreenOps ops{m, engine, session};
  Quit quit{m, session};
  Panel panel{m, seg, engine, ops, session, tileStrings, paint, edit};
  PaintSize paint{m, seg, engine, ops, session, panel};
  PaletteModel palette{m};
  PaletteEditor paletteEditor{m, seg, ops, session, palette};
  EditScreen editScreen{m, engine, session};
  FileOperation fileOperation{m, editScreen};
  FileMenu menu{m, session, quit, pattern, screen};
  PaletteFile paletteFile{m, menu, palette};
  PatternFile pattern{m, seg, tileStrings, session, menu, fileOperation, editScreen};
  ScreenFile screen{m, session, menu, fileOperation, editScreen, paletteFile};
  TileEditing tileEditing{m, seg, engine, session, tileStrings};
  DirectoryListing listing{m, ops, fileOperation, editScreen};
  PatternEdit edit{m, ops, session, editScreen, tileEditing, listing, menu, paletteEditor, palette};
  MainScreen mainScreen{m, ops, session, quit, panel, paint, edit};
  Startup startup{m, seg, tileStrings, ops, palette, mainScreen};
};

}  // namespace vd
