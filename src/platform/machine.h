#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"
#include "platform/field_parse.h"
#include "platform/graphics.h"
#include "platform/host_port.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/text_layer.h"

namespace vd {

// The emulated PC-9801: its devices and the services the program calls. Every service first
// gives a pending STOP event to the STOP handler; input queries also give the host its turn.
class Machine {
 public:
  explicit Machine(HostPort& host);

  HostPort& host;
  Graphics gfx;
  TextLayer text;
  Keyboard keys;
  Mouse mouse;
  Dos dos;

  // STOP event (raised by the host: STOP key, CTRL+C, window close).
  void raiseStop() { stopPending_ = true; }
  bool stopPending() const { return stopPending_; }
  void setStopHandler(std::function<void()> handler) { stopHandler_ = std::move(handler); }
  void armStop(bool on) { stopArmed_ = on; }
  bool stopArmed() const { return stopArmed_; }
  bool inStopHandler() const { return inStopHandler_; }
  // Runs the STOP handler if the event is pending and the handler armed; true if it ran.
  bool serviceStop();

  // Input queries.
  std::string inkey();            // typed-key query: one byte or ""
  std::string keyWait(int n);     // waits for n typed bytes, no echo
  uint8_t scanGroup(int number);  // key-group scan
  int button(int n);              // button query
  int pointerX();
  int pointerY();
  int releaseCount(int n);

  // Input time limit for the next field or line input (tenths of a second, > 0).
  void setTimeLimit(int tenths);
  // Field input; false when the time limit ran out (variables unchanged).
  bool fieldInput(std::string_view prompt, bool questionMark, std::initializer_list<FieldVar> vars);
  // Line input; false on time-out.
  bool lineInput(std::string_view prompt, std::string& var);

  void setBuzzer(bool on);
  bool buzzerOn() const { return buzzer_; }
  // The 100 Hz timer tick.
  int64_t ticks() const { return host.nowMicros() / 10000; }

  // For long computations without input queries: the host may take its events, and a pending
  // STOP reaches its handler.
  void breathe() {
    host.breathe();
    serviceStop();
  }
  // As breathe(), running `beforeStop` first when a STOP is about to reach its handler.
  template <typename F>
  void breathe(F&& beforeStop) {
    host.breathe();
    if (stopPending_ && stopArmed_ && !inStopHandler_ && stopHandler_) beforeStop();
    serviceStop();
  }

 private:
  enum class LineResult { kDone, kTimeout, kRestart };
  LineResult editLine(std::string& line);
  // Writes the prompt and reads a line, again from the prompt after a STOP; false on time-out.
  bool promptedLine(std::string_view prompt, bool questionMark, std::string& line);
  void query();

  bool stopPending_ = false;
  bool stopArmed_ = false;
  bool inStopHandler_ = false;
  std::function<void()> stopHandler_;
  int timeLimit_ = 0;  // tenths, 0 = none
  bool buzzer_ = false;
};

}  // namespace vd
