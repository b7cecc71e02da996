#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "logic/held_keys.h"

namespace vd {

struct ProgramState;

// Start-up, the main loop with its input dispatch, the STOP handler and the file-error handler.
class Shell {
 public:
  explicit Shell(ProgramState& p) : p_(p) {}

  // Shared state of the main screen.
  // Whether f3 last left the pointer shown.
  bool pointerShown() const { return pointerShown_; }
  std::string VERN = "2.3";
  std::string TILE1;  // the credit text at start-up; the panel reuses it as a tile buffer

  void startup();
  // One pass of the main loop; returns after the pass (the caller loops).
  void mainPass();

  // STOP handler: the quit question, asked where the screen on show has room for it.
  void stopHandler();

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
  static std::string pointerPattern();
  void keepOrClearPrompt();
  void paintSizePrompt();

  // A held-key test that acts once per press: true when the keys are held and one of them has
  // gone down again since the last time it was true.
  class OncePerPress {
   public:
    bool act(bool held, uint32_t presses) {
      if (!held || presses == acted_) return false;
      acted_ = presses;
      return true;
    }

   private:
    uint32_t acted_ = 0;
  };
  bool actOnce(OncePerPress& once, HeldKey keys, std::initializer_list<int> keyCodes);

  ProgramState& p_;
  bool armed_ = false;
  bool pointerShown_ = true;  // CRONOF
  OncePerPress f3Once_, atAndDOnce_;
};

}  // namespace vd
