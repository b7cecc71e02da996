#include "logic/files/pattern_file.h"

#include <algorithm>
#include <vector>

#include "engine/work_segment.h"
#include "formats/file_names.h"
#include "formats/pattern_format.h"
#include "logic/files/file_menu.h"
#include "logic/files/file_operation.h"
#include "logic/files/menu_screen.h"
#include "logic/shared/answers.h"
#include "logic/shared/jumps.h"
#include "logic/shared/session.h"
#include "platform/dos/dos.h"
#include "platform/error.h"
#include "platform/machine/machine.h"
#include "platform/sjis.h"
#include "platform/text_layer.h"

namespace vd {
namespace {

const char* const kExtension = file_names::kPatternExtension;  // AT
constexpr int64_t kFreeMin = 6700;                             // bytes; a save needs more than this

struct Texts {
  std::string savePromptLine = sj("ﾊﾟﾀｰﾝﾃﾞｰﾀｦ 保存ｼﾏｽ｡ﾌｧｲﾙ名");
  std::string loadPrompt = sj("ﾊﾟﾀｰﾝﾃﾞｰﾀｦﾛｰﾄﾞｼﾏｽ｡ﾌｧｲﾙ名");
  std::string done = sj("完了");
};

}  // namespace

PatternFile::SaveEnd PatternFile::save() {
  bool menuAgain = false;
  operation_.run([&] {
    FileMenu& menu = menu_;
    menu.askDriveAndDirectory();
    try {
      m_.dos.makeDirectory(menu.directoryPath());
    } catch (const MachineError& e) {
      if (e.number != err::kPathExists) throw;  // an existing directory is what we want
    }
    std::string typed;  // TNAME
    for (;;) {
      menu.freeSpaceCheck(kFreeMin);
      m_.text.print(shiftJisTexts<Texts>().savePromptLine);
      m_.text.newline();
      m_.fieldInput(" ", false, {&typed});
      if (typed.empty()) {
        menuAgain = true;  // the handler goes off as the body returns
        return;
      }
      if (typed == kCancelText) {
        m_.text.clearWindow();
        throw AbandonFileOperation{};
      }
      if (typed.size() <= file_names::kNameMax) break;
    }
    m_.dos.memorySave(menu.path(typed + kExtension), seg_.bytes(), cell::kTileTable.offset,
                      kTileTableBytes);
    completed(typed);
  });
  return menuAgain ? SaveEnd::kMenuAgain : SaveEnd::kNextPass;
}

void PatternFile::load() {
  operation_.run([&] {
    menu_.askDriveAndDirectory();
    std::string typed;  // TNAME
    for (;;) {
      m_.fieldInput(shiftJisTexts<Texts>().loadPrompt, true, {&typed});
      if (typed.empty() || typed == kCancelText) {
        m_.text.clearWindow();
        throw AbandonFileOperation{};
      }
      if (typed.size() <= file_names::kNameMax) break;
    }
    loadTileTable(menu_.path(typed + kExtension));
    rebuildTileStrings(seg_, tiles_);
    completed(typed);
  });
}

void PatternFile::loadTileTable(const std::string& path) {
  // A pattern file is loaded into a scratch segment that holds a copy of the tile table, and
  // only the table's bytes are copied back (pattern_format): nothing beyond the table - the
  // panel's save buffer and the rest of the segment - is ever overwritten, and a load that
  // fails part-way leaves the tile table untouched.
  std::vector<uint8_t> scratch(kSegmentBytes);
  const auto table = seg_.area(cell::kTileTable);
  std::copy(table.begin(), table.end(), scratch.begin());
  m_.dos.memoryLoad(path, scratch, 0);
  std::copy_n(scratch.begin(), pattern_format::kTableBytes, table.begin());
}

void PatternFile::completed(const std::string& name) {
  m_.text.print(shiftJisTexts<Texts>().done);
  m_.text.newline();
  session_.setPatternName(name);
  screen_.showNames();
}

}  // namespace vd
