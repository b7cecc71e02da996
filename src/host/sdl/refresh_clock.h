#pragma once
#include <SDL.h>

#include <cstdint>
#include <optional>

struct xcb_connection_t;

namespace vd {

// When the display the window is on refreshes, as the X server's Present extension tells it: the
// time of one refresh, on CLOCK_MONOTONIC in microseconds (the steady clock, which Linux's X
// servers keep their times on), which with the refresh period gives the others. The server is asked
// on a connection of its own (so that SDL's event loop never sees the answers), once when the
// window opens and then at most once a second while frames are made: an idle window and server stay
// asleep. Elsewhere (no X, no Present) it knows no refresh.
class RefreshClock {
 public:
  explicit RefreshClock(SDL_Window* window);
  ~RefreshClock();
  RefreshClock(const RefreshClock&) = delete;
  RefreshClock& operator=(const RefreshClock&) = delete;

  // The latest refresh the server told of, taking its answer if one came.
  std::optional<int64_t> latest();
  // A frame was shown: asks for the next refresh's time where the latest known is over a second
  // old.
  void frameShown();

 private:
  void ask();

  xcb_connection_t* connection_ = nullptr;
  uint8_t presentOpcode_ = 0;
  uint32_t window_ = 0;
  uint32_t serial_ = 0;
  bool asked_ = false;  // an answer is awaited
  std::optional<int64_t> latest_;
};

}  // namespace vd
