#pragma once
#include <functional>

namespace vd {

class Machine;
class MenuScreen;

// What the pattern-edit key loop does after a branch: test the rest of its keys in this pass, or
// start the next pass at once.
enum class AfterOperation { kRestOfPass, kNextPass };

// A file operation runs with the file-error handler armed. A failing service (MachineError) shows
// its message, waits for RETURN and redraws the menu's screen; an operation that gives up
// (AbandonFileOperation) ends at once. Either way the record files it opened are closed. The
// handler is switched off however the body ends.
class FileOperation {
 public:
  FileOperation(Machine& machine, MenuScreen& screen) : m_(machine), screen_(screen) {}

  // kRestOfPass when the body returned, kNextPass when it failed or gave up.
  AfterOperation run(const std::function<void()>& body);
  bool armed() const { return armed_; }

 private:
  void showError(int number);

  Machine& m_;
  MenuScreen& screen_;
  bool armed_ = false;
};

}  // namespace vd
