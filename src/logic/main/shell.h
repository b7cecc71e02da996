#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include "logic/held_keys.h"

namespace vd {

struct ProgramState;

// Start-up, the main loop with its input dispatch and the quit prompt.
class Shell {
 public:
  explicit Shell(ProgramState& p) : p_(p) {}

  // Shared state of the main screen.
  std::string CRONOF = "ON";
  int16_t SW = 0;  // 0 main screen, 1 pattern-edit screen
  int16_t P1 = 0;  // 1 when the pattern-edit screen was entered from the main loop
  float SP = 100;  // brush delay / mouse speed
  static constexpr float kSquare = 2, kCircular = 1;  // swatch shapes
  float RAD = kSquare;
  std::string KY;  // last typed character
  std::string A;   // answer to the quit question
  std::string VERN = "2.3";
  std::string TILE1;  // the credit text at start-up; the panel reuses it as a tile buffer

  void startup();
  // One pass of the main loop; returns after the pass (the caller loops).
  void mainPass();

  // STOP handler, quit question (also file-menu choice 6) and the quit sequence.
  void stopHandler();
  void quitQuestion();
  [[noreturn]] void quitSequence();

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
