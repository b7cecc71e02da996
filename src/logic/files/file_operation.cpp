/*
 * Runs a file operation's body and turns its two ways of stopping early, giving up and a failing
 * service, into a return value, so neither exception reaches the caller. On a failure it looks the
 * number up in the message table, waits for RETURN and has the menu's screen drawn again.
 */
#include "logic/files/file_operation.h"

#include <string>
#include <vector>

#include "logic/files/menu_screen.h"
#include "logic/shared/jumps.h"
#include "platform/dos/dos.h"
#include "platform/error.h"
#include "platform/machine/machine.h"
#include "platform/sjis.h"
#include "platform/text_layer.h"

namespace vd {
namespace {

constexpr int kErrorColumn = 0, kErrorRow = 20;

// Messages of the file-error handler; numbers without one show nothing.
constexpr int kBadAllocationTable = 69;  // no service raises it; it keeps its message
struct ErrorMessage {
  int number;
  std::string text;
};
struct Texts {
  std::vector<ErrorMessage> errors = {
      {kBadAllocationTable, sj("BAT ALLOCATION TABLE ｼｭｳﾌｸ [RETURN]ｷｰ")},
      {err::kNoSuchDrive, sj("BAT ALLOCATION TABLE ｼｭｳﾌｸ [RETURN]ｷｰ")},
      {err::kAlreadyOpen, sj("FILE OPEN ERROR [RETURN]ｷｰ")},
      {err::kBadFileName, sj("BAT FILE NAME [RETURN]ｷｰ")},
      {err::kDiskFull, sj("DISK FULL [RETURN]ｷｰ ")},
      {err::kIoError, sj("DISK I/O ERROR [RETURN]ｷｰ")},
      {err::kNotReady, sj("DISK OFFLINE [RETURN]ｷｰ")},
      {err::kWriteProtected, sj("FILE WRITE PROTECTED [RETURN]ｷｰ")},
      {err::kFileNotFound, sj("FILE NOT FOUND [RETURN]ｷｰ")},
      {err::kPathNotFound, sj("PATH NOT FOUND [RETURN]ｷｰ")},
      {err::kNoData, sj("NO DATA [RETURN]ｷｰ")},
  };
};

}  // namespace

AfterOperation FileOperation::run(const std::function<void()>& body) {
  // The destructor ends the armed state before closeAll() and showError() run, and also when an
  // exception of another type passes through run().
  struct Disarm {
    bool& armed;
    ~Disarm() { armed = false; }
  };
  armed_ = true;
  bool abandoned = false;
  int failed = 0;
  {
    Disarm disarm{armed_};
    try {
      body();
    } catch (const AbandonFileOperation&) {
      abandoned = true;
    } catch (const MachineError& e) {
      failed = e.number;
    }
  }
  // Nothing is closed on this path, so a body that returns normally has to close its own files.
  if (!abandoned && failed == 0) return AfterOperation::kRestOfPass;
  // Whatever stopped it, the files it opened are closed, so that the next operation can open
  // them again.
  m_.dos.closeAll();
  if (failed != 0) showError(failed);
  return AfterOperation::kNextPass;
}

// A number missing from the table prints nothing but still waits for RETURN and redraws the
// screen.
void FileOperation::showError(int number) {
  for (const ErrorMessage& e : shiftJisTexts<Texts>().errors) {
    if (e.number != number) continue;
    m_.text.clearWindow();
    m_.text.locate(kErrorColumn, kErrorRow);
    m_.text.print(e.text);
    break;
  }
  while (m_.keyWait(1) != "\r") {
  }
  screen_.redraw();
  m_.text.clearWindow();
}

}  // namespace vd
