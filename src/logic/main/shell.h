#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include "logic/held_keys.h"

namespace vd {

struct ProgramState;

// Start-up, the main loop with its input dispatch and the STOP handler.
class Shell {
 public:
  explicit Shell(ProgramState& p) : p_(p) {}

  // Shared state of the main screen.
  std::string CRONOF = "ON";
  std::string VERN = "2.3";
  std::string TILE1;  // the credit text at start-up; the panel reuses it as a tile buffer

  void startup();
  // One pass of the main loop; returns after the pass (the caller loops).
  void mainPass();

  // STOP handler: the quit question, asked where the screen on show has room for it.
  void stopHandler();

 private:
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
  OncePerPress f3Once_, atAndDOnce_;
};

}  // namespace vd
