/*
 * Polls the keyboard in an endless loop and hands control to the tool that belongs to the key;
 * when the tool returns, the loop goes on. The way out is leave, which selects page 0 and resets
 * the text window and the palette before it goes back to the main screen.
 */
#include "logic/edit/pattern_edit.h"

#include <string>
#include <string_view>

#include "logic/edit/directory_listing.h"
#include "logic/edit/edit_screen.h"
#include "logic/edit/tile_editing.h"
#include "logic/files/file_menu.h"
#include "logic/palette/palette_editor.h"
#include "logic/palette/palette_model.h"
#include "logic/shared/held_keys.h"
#include "logic/shared/screen_ops.h"
#include "logic/shared/session.h"
#include "platform/graphics.h"
#include "platform/machine/machine.h"
#include "platform/text_layer.h"

namespace vd {
namespace {

// Typed keys of the key loop; code 12 is HOME CLR or CTRL+L.
constexpr std::string_view kEscText = "\x1B", kSpaceText = " ", kListingText = "#",
                           kLeaveText = "\x0C";

}  // namespace

void PatternEdit::open() {
  const Session::Visit visit(session_, Place::kPatternEdit);
  screen_.redraw();
  session_.enter(Screen::kPatternEdit);
  keyLoop();
}

void PatternEdit::keyLoop() {
  for (;;) {
    const std::string typed = m_.inkey();  // KY
    if (typed == kEscText) tileEditing_.run();
    // After kRestOfPass the pass goes on, so F7 is still tested below.
    if (typed == kSpaceText && menu_.open() == AfterOperation::kNextPass) continue;
    if (typed == kListingText && listing_.run() == AfterOperation::kNextPass) continue;
    if (typed == kLeaveText) leave();
    // Tested as a held key, so it works even when nothing was typed.
    if (isHeld(m_, held::kF7)) paletteEditor_.open();
  }
}

void PatternEdit::leave() {
  m_.gfx.selectPages(0, 0);
  m_.text.setWindow(0, kTextRows, false);
  m_.text.clearWindow();
  palette_.reapply();
  ops_.backToMain();
}

}  // namespace vd
