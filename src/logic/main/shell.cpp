#include "logic/main/shell.h"

#include <vector>

#include "logic/jumps.h"
#include "logic/program_state.h"
#include "platform/error.h"
#include "platform/sjis.h"

namespace vd {
namespace {

// Messages of the file-error handler; numbers without one show nothing.
constexpr int kBadAllocationTable = 69;  // no service raises it; it keeps its message
struct ErrorMessage {
  int number;
  std::string text;
  bool closesFiles;
};
const std::vector<ErrorMessage>& errorMessages() {
  static const std::vector<ErrorMessage> messages = {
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
  return messages;
}
constexpr int kErrorColumn = 0, kErrorRow = 20;

}  // namespace

void Shell::fileOperation(const std::function<void()>& body) {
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
    } catch (const MachineError& e) {
      failed = e.number;
    }
  }
  if (failed != 0) handleFileError(failed);
}

void Shell::leaveFileOperation() {
  armed_ = false;
  throw BackToEditLoop{};
}

void Shell::raise(int number) { throw MachineError(number); }

void Shell::handleFileError(int number) {
  Machine& m = p_.m;
  for (const ErrorMessage& e : errorMessages()) {
    if (e.number != number) continue;
    m.text.clearWindow();
    m.text.locate(kErrorColumn, kErrorRow);
    m.text.print(e.text);
    if (e.closesFiles) {
      m.dos.close(1);
      m.dos.close(2);
    }
    break;
  }
  while (m.keyWait(1) != "\r") {
  }
  p_.edit.showScreen();
  m.text.clearWindow();
  leaveFileOperation();
}

}  // namespace vd
