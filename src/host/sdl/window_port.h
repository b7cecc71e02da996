#pragma once
#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "host/composer.h"
#include "host/frame_schedule.h"
#include "host/host_pacing.h"
#include "host/sdl/audio.h"
#include "host/sdl/display.h"
#include "host/sdl/key_binding.h"
#include "host/sdl/screenshot.h"
#include "host/window_title.h"
#include "platform/host_port.h"
#include "platform/program_port.h"

namespace vd {

class Machine;

// The machine's host in the window: real time, host events taken into the machine at its input
// queries, and a frame composed and presented when the machine changed the screen, once a refresh
// of the display during a run of changes (in time for each where the display tells when it
// refreshes), and before every pause. When nothing happens the queries sleep (see
// HostPacing).
class WindowPort : public HostPort {
 public:
  WindowPort(Display& display, const KeyBinding& binding, ScreenshotShelf shots);
  // Where the window title reads the painter's state from.
  void watch(std::function<PainterGlance()> glance) { glance_ = std::move(glance); }

  void inputQuery(Machine& m) override;
  void pause(Machine& m, int64_t micros) override;
  int64_t nowMicros() const noexcept override;
  void buzzer(bool on) noexcept override { buzzer_.set(on); }
  void breathe(Machine& m) override;
  void wakeBy(int64_t micros) noexcept override;

 private:
  bool takeEvents(Machine& m);               // true if there were any
  bool waitFor(Machine& m, int64_t micros);  // see HostPacing::Wait
  HostPacing::Wait waiting(Machine& m);
  bool busy(const Machine& m) const;
  int64_t nextDeadline() const;
  void flushMotion(Machine& m);
  // A release that comes sooner than kMinHoldMicros after its press waits, and every event behind
  // it with it, so that the program's polls see a quick click or key tap as held.
  bool releasedTooSoon(const SDL_Event& e) const;
  void noteHold(const SDL_Event& e);
  void take(Machine& m, const SDL_Event& e);
  void handle(Machine& m, const SDL_Event& e);
  void handleWindowEvent(Machine& m, const SDL_WindowEvent& w);
  void handleKey(Machine& m, const SDL_KeyboardEvent& k, bool down);
  void handleMouseButton(Machine& m, const SDL_MouseButtonEvent& b, bool down);
  void movePointer(Machine& m, int wx, int wy);
  void closeRequested(Machine& m);
  void releaseEverything(Machine& m);
  void presentWhenDue(Machine& m);
  void saveShot(Machine& m);
  void updateTitle();

  Display& display_;
  const KeyBinding& binding_;
  Buzzer buzzer_;
  Composer composer_{true};
  std::unique_ptr<Composer::Frame> frame_;
  FrameSchedule frames_;
  HostPacing pacing_;
  std::array<bool, SDL_NUM_SCANCODES> hostDown_{};
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  int64_t lastTake_ = 0;
  std::optional<SDL_Point> motion_;    // the last position of a burst of motion not yet taken
  std::deque<SDL_Event> waiting_;      // events held back behind a too-quick release
  std::map<int64_t, int64_t> downAt_;  // press time of each held button or key
  std::function<PainterGlance()> glance_;
  ScreenshotShelf shots_;
  std::optional<PainterGlance> titled_;  // what the title shows; none while it names a shot
  int64_t shotTitleUntil_ = 0;
};

}  // namespace vd
