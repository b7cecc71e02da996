#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "platform/field_parse.h"
#include "platform/host_port.h"

namespace vd {

class Graphics;
class TextLayer;
class Keyboard;
class Mouse;
class Dos;

// The emulated PC-9801: its devices and the services the program calls. Every service first
// gives a pending STOP event to the STOP handler; input queries also give the host its turn.
// The host is the machine's own: the program reaches time, pauses and the host's turn only
// through the services below.
//
// Any service may be left by an exception, and keeps the machine sound when it is: MachineError
// from a failing service, HostStop (platform/exit_status.h) from the host at an input query, and
// the program's own jumps (logic/shared/jumps.h) thrown from the STOP handler a service runs.
//
// The devices are the machine's own, but this header declares them only: a file that uses one
// includes its header, so that a change to a device rebuilds only the files that use it.
class Machine {
  struct Devices;
  std::unique_ptr<Devices> devices_;  // first: the references below are bound to it

 public:
  explicit Machine(HostPort& host);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Graphics& gfx;
  TextLayer& text;
  Keyboard& keys;
  Mouse& mouse;
  Dos& dos;

  // STOP event (raised by the host: STOP key, CTRL+C, window close). What is typed before it is
  // marked (the quit question drops it); what comes after, before the handler runs, is kept.
  void raiseStop();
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
  // The pointer's position, both coordinates from one moment. It takes the two queries that
  // reading them one at a time took, so a script's timing stays; read after both, a move that
  // comes in during the second cannot give an old x with a new y (and a pointer put back there).
  struct PointerPosition {
    int x, y;
  };
  PointerPosition pointer();
  int releaseCount(int n);

  // Input time limit for the next field or line input (tenths of a second, > 0).
  void setTimeLimit(int tenths);
  // Field input; false when the time limit ran out (variables unchanged).
  bool fieldInput(std::string_view prompt, bool questionMark, std::initializer_list<FieldVar> vars);
  // Line input; false on time-out.
  bool lineInput(std::string_view prompt, std::string& var);
  // Inside a field or line input or a key wait: the program waits for a typed answer.
  bool awaitingAnswer() const { return answering_ > 0; }

  void setBuzzer(bool on);
  bool buzzerOn() const { return buzzer_; }
  // Microseconds since the machine started, on the host's clock.
  int64_t now() const { return host_.nowMicros(); }
  // The 100 Hz timer tick.
  int64_t ticks() const { return now() / 10000; }
  // A calibrated pause (brush delay steps, short beeps).
  void pause(int64_t micros) { host_.pause(*this, micros); }
  // The program needs its next input query no later than `micros` (see now()).
  void wakeBy(int64_t micros) { host_.wakeBy(micros); }

  // For long computations without input queries: the host may take its events, and a pending
  // STOP reaches its handler.
  void breathe() {
    host_.breathe(*this);
    serviceStop();
  }
  // As breathe(), running `beforeStop` first when a STOP is about to reach its handler.
  template <typename F>
  void breathe(F&& beforeStop) {
    host_.breathe(*this);
    if (stopPending_ && stopArmed_ && !inStopHandler_ && stopHandler_) beforeStop();
    serviceStop();
  }
  // For work that must stop cleanly on STOP rather than be unwound by its handler (a listing):
  // the host may take its events; true when a STOP is pending. The handler runs at the next
  // input query.
  bool breatheAndPollStop() {
    host_.breathe(*this);
    return stopPending_;
  }

 private:
  enum class LineResult { kDone, kTimeout, kRestart };
  // CTRL+C taken from the queue: everything typed before it has been read, so nothing is marked.
  void stopFromTyped();
  LineResult editLine(std::string& line);
  // Writes the prompt and reads a line, again from the prompt after a STOP; false on time-out.
  bool promptedLine(std::string_view prompt, bool questionMark, std::string& line);
  void query();

  HostPort& host_;
  bool stopPending_ = false;
  bool stopArmed_ = false;
  bool inStopHandler_ = false;
  std::function<void()> stopHandler_;
  // Counts the typed-answer services under way (a STOP handler may ask within one).
  struct Answering {
    explicit Answering(int& depth) : depth_(depth) { ++depth_; }
    ~Answering() { --depth_; }
    Answering(const Answering&) = delete;
    Answering& operator=(const Answering&) = delete;
    int& depth_;
  };
  int answering_ = 0;
  int timeLimit_ = 0;  // tenths, 0 = none
  bool buzzer_ = false;
};

}  // namespace vd
