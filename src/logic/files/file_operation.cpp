/*
 * Runs a file operation passed in as a callable and turns the way it ends into an outcome for the
 * key loop. Giving up is caught silently, while a machine error is reduced to its number, looked
 * up in a message table and shown until RETURN is pressed, after which the menu's screen is
 * redrawn.
 */
#include "logic/files/file_operation.h"

#include <string>
#include <vector>

#include "logic/files/menu_screen.h"
#include "logic/jumps.h"
#include "platform/error.h"
#include "platform/machine.h"
#include "platform/sjis.h"

namespace vd {
namespace {

constexpr int kImageFile = 1, kPaletteFile = 2;  // the record files a message may close
constexpr int kErrorColumn = 0, kErrorRow = 20;

// Messages of the file-error handler; numbers without one show nothing.
constexpr int kBadAllocationTable = 69;  // no service raises it; it keeps its message
struct ErrorMessage {
  int number;
  std::string text;
  bool closesFiles;
};
struct Texts {
  std::vector<ErrorMessage> errors = {
      {kBadAllocationTable, sj("BAT ALLOCATION TABLE ｼｭｳﾌｸ [RETURN]ｷｰ"), false},
      {err::kNoSuchDrive, sj("BAT ALLOCATION TABLE ｼｭｳﾌｸ [RETURN]ｷｰ"), false},
      {err::kAlreadyOpen, sj("FILE OPEN ERROR [RETURN]ｷｰ"), true},
      {err::kBadFileName, sj("BAT FILE NAME [RETURN]ｷｰ"), false},
      {err::kDiskFull, sj("DISK FULL [RETURN]ｷｰ "), true},
      {err::kIoError, sj("DISK I/O ERROR [RETURN]ｷｰ"), false},
      {err::kNotReady, sj("DISK OFFLINE [RETURN]ｷｰ"), false},
      {err::kWriteProtected, sj("FILE WRITE PROTECTED [RETURN]ｷｰ"), false},
      {err::kFileNotFound, sj("FILE NOT FOUND [RETURN]ｷｰ"), false},
      {err::kPathNotFound, sj("PATH NOT FOUND [RETURN]ｷｰ"), false},
      {err::kNoData, sj("NO DATA [RETURN]ｷｰ"), false},
  };
};

}  // namespace

AfterOperation FileOperation::run(const std::function<void()>& body) {
  // Clears the flag on every way out of the inner block, including exceptions that run() does not
  // catch.
  struct Disarm {
    bool& armed;
    ~Disarm() { armed = false; }
  };
  armed_ = true;
  int failed = 0;
  {
    Disarm disarm{armed_};
    try {
      body();
    } catch (const AbandonFileOperation&) {
      return AfterOperation::kNextPass;
    } catch (const MachineError& e) {
      // Only the number is kept here, so that the block ends and the flag is off before
      // showError() starts; 0 stands for no failure.
      failed = e.number;
    }
  }
  if (failed == 0) return AfterOperation::kRestOfPass;
  showError(failed);
  return AfterOperation::kNextPass;
}

void FileOperation::showError(int number) {
  for (const ErrorMessage& e : shiftJisTexts<Texts>().errors) {
    if (e.number != number) continue;
    m_.text.clearWindow();
    m_.text.locate(kErrorColumn, kErrorRow);
    m_.text.print(e.text);
    if (e.closesFiles) {
      m_.dos.close(kImageFile);
      m_.dos.close(kPaletteFile);
    }
    break;
  }
  // Reached for numbers without a message too, so an unlisted error still waits for RETURN and
  // redraws.
  while (m_.keyWait(1) != "\r") {
  }
  screen_.redraw();
  m_.text.clearWindow();
}

}  // namespace vd
