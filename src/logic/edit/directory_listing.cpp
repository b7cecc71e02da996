#include "logic/edit/directory_listing.h"

#include <string>

#include "logic/edit/edit_screen.h"
#include "logic/shared/screen_ops.h"
#include "platform/dos/dos.h"
#include "platform/graphics.h"
#include "platform/machine/machine.h"
#include "platform/sjis.h"
#include "platform/text_layer.h"

namespace vd {
namespace {

struct Texts {
  std::string files = sj(" FILES ");
};

}  // namespace

AfterOperation DirectoryListing::run() {
  ops_.resetMapping();
  std::string files;  // DDF
  m_.text.clearWindow();
  m_.text.locate(6, 21);
  m_.fieldInput(shiftJisTexts<Texts>().files, false, {&files});
  if (files.empty()) return AfterOperation::kRestOfPass;
  m_.gfx.filledBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, 1, 13);
  m_.text.setWindow(0, 24, true);
  m_.text.clearWindow();
  return operation_.run([&] {
    // The listing makes no input query, so the host gets its turn after each entry: a STOP
    // pressed meanwhile ends the listing, and its handler runs at the next input query.
    m_.dos.listDirectory(files, m_.text, [this] { return m_.breatheAndPollStop(); });
    while (m_.inkey().empty()) {
    }
    m_.text.clearWindow();
    m_.text.setWindow(EditScreen::kConsoleTop, EditScreen::kConsoleRows, true);
    screen_.draw();
  });
}

}  // namespace vd
