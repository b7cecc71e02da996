#pragma once
#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "host/composer.h"
#include "host/sdl/view_geometry.h"

namespace vd {

// How the window shows the screen.
struct DisplaySettings {
  int scale = 0;  // whole factor; 0 = the largest that fits the desktop
  bool aspect43 = false;
  bool fullscreen = false;
};

// The window, its renderer and the streaming texture the composed frames go to. Pixels are
// scaled by whole factors with nearest-neighbour sampling; the system cursor is hidden over the
// window because the machine draws its own pointer.
class Display {
 public:
  // Throws std::runtime_error with SDL's message when the window cannot be made.
  explicit Display(const DisplaySettings& settings);
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  void present(const Composer::Frame& frame);
  void toggleFullscreen();
  void setTitle(const std::string& title);
  // The screen pixel under a window position (mouse event coordinates).
  ScreenPoint screenPointAtWindow(int wx, int wy) const;

 private:
  ViewRect view() const;
  void toggleOwnFullscreen();

  bool aspect43_;
  std::optional<SDL_Rect> windowed_;  // place and size before our own full screen
  std::unique_ptr<SDL_Window, decltype(&SDL_DestroyWindow)> window_{nullptr, SDL_DestroyWindow};
  std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer_{nullptr,
                                                                          SDL_DestroyRenderer};
  std::unique_ptr<SDL_Texture, decltype(&SDL_DestroyTexture)> texture_{nullptr, SDL_DestroyTexture};
};

}  // namespace vd
