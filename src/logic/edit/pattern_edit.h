#pragma once

namespace vd {

class Machine;
class ScreenOps;
class Session;
class EditScreen;
class TileEditing;
class DirectoryListing;
class FileMenu;
class PaletteEditor;
class PaletteModel;

// The pattern-edit screen's key loop: the tile editor, the file menu, the directory listing, the
// palette editor, and the way back to the main screen.
class PatternEdit {
 public:
  PatternEdit(Machine& machine, ScreenOps& ops, Session& session, EditScreen& screen,
              TileEditing& tileEditing, DirectoryListing& listing, FileMenu& menu,
              PaletteEditor& paletteEditor, PaletteModel& palette)
      : m_(machine),
        ops_(ops),
        session_(session),
        screen_(screen),
        tileEditing_(tileEditing),
        listing_(listing),
        menu_(menu),
        paletteEditor_(paletteEditor),
        palette_(palette) {}

  // Opens the screen; never returns (leaves through back to main).
  [[noreturn]] void open();
  // The key loop: a branch that ends the pass starts the next one, the others fall through to
  // the rest of the keys.
  [[noreturn]] void keyLoop();

 private:
  [[noreturn]] void leave();

  Machine& m_;
  ScreenOps& ops_;
  Session& session_;
  EditScreen& screen_;
  TileEditing& tileEditing_;
  DirectoryListing& listing_;
  FileMenu& menu_;
  PaletteEditor& paletteEditor_;
  PaletteModel& palette_;
};

}  // namespace vd
