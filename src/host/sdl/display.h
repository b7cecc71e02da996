#pragma once
#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/composer.h"
#include "host/sdl/frame_scaler.h"
#include "host/sdl/refresh_clock.h"
#include "host/sdl/view_geometry.h"

namespace vd {

// How the window shows the screen.
struct DisplaySettings {
  int scale = 0;  // whole factor; 0 = the largest that fits the desktop
  bool aspect43 = false;
  bool fullscreen = false;
};

// The window and the surface the composed frames are scaled into. Each frame updates only the
// part of the window that changed since the one before, straight from memory (on X a shared
// image, not the GL renderer, whose software fallback costs far more than the picture itself).
// The system cursor is hidden over the window because the machine draws its own pointer.
class Display {
 public:
  // Throws std::runtime_error with SDL's message when the window cannot be made.
  explicit Display(const DisplaySettings& settings);
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // Shows the frame; `whole` draws all of the window again (it lost its picture).
  void present(const Composer::Frame& frame, bool whole);
  // Shows the frame where it differs from the last one only within `area`.
  void presentArea(const Composer::Frame& frame, const PixelArea& area);
  void toggleFullscreen();
  void setTitle(const std::string& title);
  // The refresh rate of the display the window is on, in hertz; 0 where it says none.
  int refreshRate() const;
  // The time of one of its refreshes on the steady clock, in microseconds, where it tells one.
  std::optional<int64_t> refreshTime() { return refresh_->latest(); }
  // The screen pixel under a window position (mouse event coordinates).
  ScreenPoint screenPointAtWindow(int wx, int wy) const;

 private:
  void toggleOwnFullscreen();
  PixelArea showArea(SDL_Surface& surface, const Composer::Frame& frame, const PixelArea& area);
  void update(SDL_Surface& surface, const Composer::Frame& frame, const PixelArea& area);

  bool aspect43_;
  std::optional<SDL_Rect> windowed_;  // place and size before our own full screen
  std::unique_ptr<SDL_Window, decltype(&SDL_DestroyWindow)> window_{nullptr, SDL_DestroyWindow};
  std::unique_ptr<RefreshClock> refresh_;
  std::unique_ptr<Composer::Frame> shown_;  // the frame the window shows
  SDL_Surface* surface_ = nullptr;          // the window surface the last frame went to
  SDL_Point surfaceSize_{};
  ViewRect view_;
  FrameScaler scaler_;
  std::vector<uint32_t> staging_;  // the scaled picture for a surface of another pixel format
};

}  // namespace vd
