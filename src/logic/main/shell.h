#pragma once
#include <functional>

namespace vd {

struct ProgramState;

// The file-error handler around the file menu's operations.
class Shell {
 public:
  explicit Shell(ProgramState& p) : p_(p) {}

  // File-error handler: runs `body` with the handler armed; a failing service (MachineError)
  // shows its message, waits for RETURN, redraws the pattern-edit screen and goes back to its key
  // loop. The handler is switched off however the body ends.
  void fileOperation(const std::function<void()>& body);
  // Leave the file operation: handler off, back to the pattern-edit key loop.
  [[noreturn]] void leaveFileOperation();
  bool fileHandlerArmed() const { return armed_; }
  void switchFileHandlerOff() { armed_ = false; }
  // Raises an error number from the program itself (68 free space, 100 no data).
  [[noreturn]] void raise(int number);

 private:
  [[noreturn]] void handleFileError(int number);

  ProgramState& p_;
  bool armed_ = false;
};

}  // namespace vd
