#pragma once
#include <cstdint>
#include <initializer_list>

#include "logic/panel/paint_size.h"
#include "logic/panel/panel.h"
#include "logic/shared/held_keys.h"
#include "logic/shared/quit.h"
#include "logic/shared/screen_ops.h"
#include "logic/shared/session.h"

namespace vd {

class Machine;

class PatternEdit;

// The main screen: painting with the right button, the panel on the left, and the held keys.
class MainScreen {
 public:
  MainScreen(Machine& machine, ScreenOps& ops, Session& session, Quit& quit, Panel& panel,
             PaintSize& paintSize, PatternEdit& patternEdit)
      : m_(machine),
        ops_(ops),
        session_(session),
        quit_(quit),
        panel_(panel),
        paintSize_(paintSize),
        patternEdit_(patternEdit) {}

  // One pass of the main loop; returns after the pass (the caller loops).
  void pass();
  // STOP: the quit question, asked where the screen on show has room for it.
  void stopHandler();
  // Whether f3 last left the pointer shown.
  bool pointerShown() const { return pointerShown_; }

 private:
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

  Machine& m_;
  ScreenOps& ops_;
  Session& session_;
  Quit& quit_;
  Panel& panel_;
  PaintSize& paintSize_;
  PatternEdit& patternEdit_;
  bool pointerShown_ = true;  // CRONOF
  OncePerPress f3Once_, atAndDOnce_;
};

}  // namespace vd
