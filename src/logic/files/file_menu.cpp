/*
 * Runs the file menu as a loop: draw the items, wait for a key, carry out the choice, and draw
 * again only when a pattern save ends with an empty name. Pattern save and load call back into
 * this class for the drive and directory, and the paths built here use those two stored answers.
 * The prompts give up by throwing, so they have to run inside FileOperation::run(), which catches
 * it.
 */
#include "logic/files/file_menu.h"

#include <array>

#include "logic/files/pattern_file.h"
#include "logic/files/screen_file.h"
#include "logic/shared/answers.h"
#include "logic/shared/jumps.h"
#include "logic/shared/quit.h"
#include "logic/shared/session.h"
#include "platform/error.h"
#include "platform/machine/machine.h"
#include "platform/sjis.h"
#include "platform/text_layer.h"

namespace vd {
namespace {

struct MenuItem {
  int column, row;
  const char* utf8;
};
constexpr std::array<MenuItem, 7> kItems = {{
    {1, 20, "ﾊﾟﾀｰﾝｾｰﾌﾞ--- 1"},
    {20, 20, "ﾊﾟﾀｰﾝﾛｰﾄﾞ--- 2"},
    {40, 20, "ｽｸﾘｰﾝｾｰﾌﾞ-- 3"},
    {60, 20, "ｽｸﾘｰﾝﾛｰﾄﾞ-- 4"},
    {1, 21, "ﾏｳｽｿｸﾄﾞ----- 5"},
    {20, 21, "ｼｭｳﾘｮｳ ----- 6"},
    {40, 21, "ｷｬﾝｾﾙ ----- 0"},
}};

// Digits 7 to 9 choose nothing and the menu keeps waiting.
constexpr int kFirstIgnored = 7, kLastIgnored = 9;

constexpr float kSpeedMin = 0, kSpeedMax = 3000;

const char* const kRootText = "\\";
const char* const kSeparator = "\\";
const char* const kDriveColon = ":";

// Exact match on one capital letter: "a" or "A:" is refused and the drive prompt comes back.
bool isDrive(const std::string& dr) { return dr == "A" || dr == "B" || dr == "C"; }

struct Texts {
  std::string drivePrompt = sj("ﾄﾞﾗｲﾌﾞ A ｵｱ B ");
  std::string directoryPrompt = sj("ﾃﾞｨﾚｸﾄﾘ ");
  std::string mouseSpeedPrompt = sj("ﾏｳｽｶｰｿﾙ速度");
  std::array<std::string, kItems.size()> items = [] {
    std::array<std::string, kItems.size()> t;
    for (size_t i = 0; i < kItems.size(); ++i) t[i] = sj(kItems[i].utf8);
    return t;
  }();
};

}  // namespace

AfterOperation FileMenu::open() {
  const Session::Visit visit(session_, Place::kFileMenu);
  for (;;) {
    showItems();
    const int choice = readChoice();  // S
    if (const std::optional<AfterOperation> after = dispatch(choice)) return *after;
  }
}

void FileMenu::showItems() {
  const auto& items = shiftJisTexts<Texts>().items;
  TextLayer& text = m_.text;
  text.clearWindow();
  for (size_t i = 0; i < kItems.size(); ++i) {
    text.locate(kItems[i].column, kItems[i].row);
    text.print(items[i]);
    text.newline();
  }
}

int FileMenu::readChoice() {
  for (;;) {
    std::string key;
    do {
      key = m_.inkey();
    } while (key.empty());
    const char c = key[0];
    // Keys other than digits count as 0, so RETURN or a letter leaves the menu just as 0 does.
    const int choice = (c >= '0' && c <= '9') ? c - '0' : 0;
    if (choice >= kFirstIgnored && choice <= kLastIgnored) continue;
    // 0 becomes 7 only here, after the raw digit was tested: a typed 7 was already ignored above
    // and cannot be taken for cancel.
    return choice == 0 ? kCancel : choice;
  }
}

std::optional<AfterOperation> FileMenu::dispatch(int choice) {
  switch (choice) {
    case kPatternSave:
      if (pattern_.save() == PatternFile::SaveEnd::kMenuAgain) return std::nullopt;
      return AfterOperation::kNextPass;
    case kPatternLoad:
      pattern_.load();
      return AfterOperation::kNextPass;
    case kScreenSave:
      screen_.save();
      return AfterOperation::kNextPass;
    case kScreenLoad:
      screen_.load();
      return AfterOperation::kNextPass;
    case kMouseSpeed:
      setMouseSpeed();
      break;
    case kQuit:
      quit_.question();
      break;
    default:
      break;
  }
  return AfterOperation::kRestOfPass;
}

void FileMenu::askDriveAndDirectory() {
  for (;;) {
    m_.text.clearWindow();
    m_.fieldInput(shiftJisTexts<Texts>().drivePrompt, true, {&drive_});
    if (drive_ == kCancelText) throw AbandonFileOperation{};
    if (isDrive(drive_)) break;
  }
  m_.fieldInput(shiftJisTexts<Texts>().directoryPrompt, true, {&directory_});
  // A lone "\" gives up just as "~" does; the drive's root is chosen by leaving the directory
  // empty.
  if (directory_ == kCancelText || directory_ == kRootText) throw AbandonFileOperation{};
}

void FileMenu::freeSpaceCheck(int64_t minimumBytes) {
  // Exactly the minimum is not enough: with 6700 asked for, 6700 free bytes fail and 6701 pass.
  if (m_.dos.freeSpace(drive_ + kDriveColon) <= static_cast<double>(minimumBytes))
    throw MachineError(err::kDiskFull);
}

std::string FileMenu::separator() const {
  return directory_.empty() ? std::string() : std::string(kSeparator);
}

std::string FileMenu::directoryPath() const {
  return drive_ + kDriveColon + separator() + directory_;
}

// Drive A and directory WORK turn X.PTN into A:\WORK\X.PTN; with no directory separator() is
// empty, and the one added here gives A:\X.PTN.
std::string FileMenu::path(const std::string& nameWithExtension) const {
  return directoryPath() + kSeparator + nameWithExtension;
}

void FileMenu::setMouseSpeed() {
  float delay = session_.brushDelay();  // SP
  m_.text.setCursorVisible(true);
  // Both limits are accepted, so 0 and 3000 end the loop; the session keeps its old delay until a
  // value in range is entered.
  do {
    m_.fieldInput(shiftJisTexts<Texts>().mouseSpeedPrompt, false, {&delay});
  } while (delay < kSpeedMin || delay > kSpeedMax);
  session_.setBrushDelay(delay);
}

}  // namespace vd
