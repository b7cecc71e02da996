#include "host/sdl/refresh_clock.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <xcb/present.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>

namespace vd {

namespace {
constexpr int64_t kAskAgainMicros = 1'000'000;
}  // namespace

RefreshClock::RefreshClock(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  connection_ = xcb_connect(XDisplayString(info.info.x11.display), nullptr);
  const xcb_query_extension_reply_t* present =
      xcb_connection_has_error(connection_) == 0
          ? xcb_get_extension_data(connection_, &xcb_present_id)
          : nullptr;
  if (present == nullptr || present->present == 0) {
    xcb_disconnect(connection_);
    connection_ = nullptr;
    return;
  }
  presentOpcode_ = present->major_opcode;
  window_ = static_cast<uint32_t>(info.info.x11.window);
  xcb_present_select_input(connection_, xcb_generate_id(connection_), window_,
                           XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY);
  ask();
}

RefreshClock::~RefreshClock() {
  if (connection_ != nullptr) xcb_disconnect(connection_);
}

// Asks to be told of the next refresh (the next whose count is a multiple of 1).
void RefreshClock::ask() {
  xcb_present_notify_msc(connection_, window_, ++serial_, 0, 1, 0);
  xcb_flush(connection_);
  asked_ = true;
}

std::optional<int64_t> RefreshClock::latest() {
  if (!asked_) return latest_;
  while (xcb_generic_event_t* e = xcb_poll_for_event(connection_)) {
    if ((e->response_type & 0x7F) == XCB_GE_GENERIC) {
      const auto* done = reinterpret_cast<const xcb_present_complete_notify_event_t*>(e);
      // A time of 0 is the server's "not known" (a window on no display).
      if (done->extension == presentOpcode_ && done->event_type == XCB_PRESENT_COMPLETE_NOTIFY &&
          done->serial == serial_ && done->ust != 0) {
        latest_ = static_cast<int64_t>(done->ust);
        asked_ = false;
      }
    }
    std::free(e);  // an error (the window went) leaves the answer awaited: nothing is asked again
  }
  return latest_;
}

void RefreshClock::frameShown() {
  if (connection_ == nullptr || asked_) return;
  const int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
  if (!latest_ || now - *latest_ > kAskAgainMicros) ask();
}

}  // namespace vd
