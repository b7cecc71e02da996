#pragma once

#include <cstdint>
#include <optional>

#include "logic/files/menu_screen.h"
#include "logic/shared/session.h"

namespace vd {

class Machine;
class Engine;

// The layout of the pattern-edit screen on graphics page 1: palette labels, the four swatches,
// the console boxes and the names of the picture and the pattern.
class EditScreen : public MenuScreen {
 public:
  EditScreen(Machine& machine, Engine& engine, const Session& session)
      : m_(machine), engine_(engine), session_(session) {}

  // The console window of this screen: rows 19 to 23, the function-key row below them.
  static constexpr int kConsoleTop = 19, kConsoleRows = 5;
  static constexpr int kSwatchPitch = 64;  // lines between the four swatches

  // Draws the layout on the drawing page.
  void draw();
  // Page 1 drawn and shown with the layout drawn anew, and the screen's console window. The
  // page's graphics are left as they are where nothing has changed them since the last redraw.
  void redraw() override;
  // The picture name at (70, 3), the pattern name at (70, 5), each padded to 8 cells.
  void showNames() override;

 private:
  void drawFrame();   // the boxes, bands and swatch frames
  void drawLabels();  // the texts
  // Page 1 as the last redraw left it, and what its frame depends on.
  struct Frame {
    uint64_t revision;
    int background;
    SwatchShape swatches;
    bool operator==(const Frame&) const = default;
  };
  Frame frameNow() const;

  Machine& m_;
  Engine& engine_;
  const Session& session_;
  std::optional<Frame> redrawn_;
};

}  // namespace vd
