#include "host/sdl/display.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace vd {

namespace {
constexpr const char* kTitle = "veldran";
// Room left for the window manager's title bar when the default scale is chosen.
constexpr int kTitleBarAllowance = 48;
// The composed frames' pixel format: 0x00RRGGBB.
constexpr Uint32 kFrameFormat = SDL_PIXELFORMAT_RGB888;
constexpr int kPixelBytes = static_cast<int>(sizeof(uint32_t));

[[noreturn]] void fail(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

// True unless the window is on an X server where no window manager announces itself; other
// systems always have something that places windows.
bool windowManagerRuns(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return true;
  ::Display* x = info.info.x11.display;
  const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW,
                                        &type, &format, &items, &after, &data);
  if (data != nullptr) XFree(data);
  return status == Success && items > 0;
}

int defaultScale(bool aspect43) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  return fittingScale(usable.w, usable.h - kTitleBarAllowance, aspect43);
}
}  // namespace

Display::Display(const DisplaySettings& settings) : aspect43_(settings.aspect43) {
  const int scale = settings.scale > 0 ? settings.scale : defaultScale(aspect43_);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_.reset(SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 kScreenWidth * scale, logicalHeight(aspect43_) * scale, flags));
  if (!window_) fail("cannot open the window");
  // On X the window surface is a shared image put on the window as it is; SDL would otherwise
  // back it with a GL texture, drawn by Mesa's software renderer where there is no GPU.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::strcmp(driver, "x11") == 0) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (SDL_GetWindowSurface(window_.get()) == nullptr) fail("cannot draw in the window");
  refresh_ = std::make_unique<RefreshClock>(window_.get());
  shown_ = std::make_unique<Composer::Frame>();
  SDL_ShowCursor(SDL_DISABLE);
}

int Display::refreshRate() const {
  SDL_DisplayMode mode{};
  const int index = SDL_GetWindowDisplayIndex(window_.get());
  if (index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0) return 0;
  return mode.refresh_rate;
}

void Display::present(const Composer::Frame& frame, bool whole) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
  if (surface == nullptr) return;
  // A resized window has a new surface, blank or holding whatever was there.
  const SDL_Point size{surface->w, surface->h};
  whole = whole || surface != surface_ || size.x != surfaceSize_.x || size.y != surfaceSize_.y;
  if (whole) {
    surface_ = surface;
    surfaceSize_ = size;
    view_ = fitView(size.x, size.y, aspect43_);
    scaler_.setSize(view_.w, view_.h);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    showArea(*surface, frame, {0, 0, kScreenWidth, kScreenHeight});
    *shown_ = frame;
    SDL_UpdateWindowSurface(window_.get());
    refresh_->frameShown();
    return;
  }
  const std::optional<PixelArea> changed = changedArea(*shown_, frame);
  if (changed) update(*surface, frame, *changed);
}

void Display::presentArea(const Composer::Frame& frame, const PixelArea& area) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
  if (surface != surface_ || surface->w != surfaceSize_.x || surface->h != surfaceSize_.y) {
    return present(frame, true);
  }
  if (!area.empty()) update(*surface, frame, area);
}

// Puts the screen `area` of the frame on the window and keeps it as shown.
void Display::update(SDL_Surface& surface, const Composer::Frame& frame, const PixelArea& area) {
  const PixelArea shown = showArea(surface, frame, area);
  const size_t first = static_cast<size_t>(area.top) * kScreenWidth;
  const size_t end = static_cast<size_t>(area.bottom) * kScreenWidth;
  std::copy(frame.begin() + first, frame.begin() + end, shown_->begin() + first);
  if (shown.empty()) return;
  const SDL_Rect rect{view_.x + shown.left, view_.y + shown.top, shown.right - shown.left,
                      shown.bottom - shown.top};
  SDL_UpdateWindowSurfaceRects(window_.get(), &rect, 1);
  refresh_->frameShown();
}

// Scales the screen `area` into the surface and returns the part of the view it covers. A
// surface in the frames' own format takes the pixels directly.
PixelArea Display::showArea(SDL_Surface& surface, const Composer::Frame& frame,
                            const PixelArea& area) {
  if (SDL_MUSTLOCK(&surface)) SDL_LockSurface(&surface);
  auto* pixels = static_cast<uint8_t*>(surface.pixels);
  uint8_t* corner = pixels + view_.y * surface.pitch + view_.x * surface.format->BytesPerPixel;
  PixelArea shown;
  if (surface.format->format == kFrameFormat) {
    shown = scaler_.scale(frame, area, reinterpret_cast<uint32_t*>(corner),
                          surface.pitch / kPixelBytes);
  } else {
    staging_.resize(static_cast<size_t>(view_.w) * view_.h);
    shown = scaler_.scale(frame, area, staging_.data(), view_.w);
    const int bpp = surface.format->BytesPerPixel;
    SDL_ConvertPixels(shown.right - shown.left, shown.bottom - shown.top, kFrameFormat,
                      staging_.data() + shown.top * view_.w + shown.left, view_.w * kPixelBytes,
                      surface.format->format, corner + shown.top * surface.pitch + shown.left * bpp,
                      surface.pitch);
  }
  if (SDL_MUSTLOCK(&surface)) SDL_UnlockSurface(&surface);
  return shown;
}

void Display::toggleFullscreen() {
  if (!windowManagerRuns(window_.get())) return toggleOwnFullscreen();
  const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// With no window manager to honour SDL's full-screen request, SDL would take the desktop size as
// the window's while the window keeps its own: the window covers the display itself instead,
// which a bare X server does at once and SDL sees as it is.
void Display::toggleOwnFullscreen() {
  SDL_Window* w = window_.get();
  if (windowed_) {
    SDL_SetWindowBordered(w, SDL_TRUE);
    SDL_SetWindowSize(w, windowed_->w, windowed_->h);
    SDL_SetWindowPosition(w, windowed_->x, windowed_->y);
    windowed_.reset();
    return;
  }
  SDL_Rect before{};
  SDL_GetWindowPosition(w, &before.x, &before.y);
  SDL_GetWindowSize(w, &before.w, &before.h);
  SDL_Rect display{};
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(w), &display) != 0) return;
  windowed_ = before;
  SDL_SetWindowBordered(w, SDL_FALSE);
  SDL_SetWindowPosition(w, display.x, display.y);
  SDL_SetWindowSize(w, display.w, display.h);
}

void Display::setTitle(const std::string& title) {
  SDL_SetWindowTitle(window_.get(), title.c_str());
}

ScreenPoint Display::screenPointAtWindow(int wx, int wy) const {
  // Mouse events come in window coordinates, which differ from output pixels on HiDPI screens.
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(window_.get(), &ww, &wh);
  SDL_GetWindowSizeInPixels(window_.get(), &ow, &oh);
  const int px = ww > 0 ? static_cast<int>(static_cast<long>(wx) * ow / ww) : wx;
  const int py = wh > 0 ? static_cast<int>(static_cast<long>(wy) * oh / wh) : wy;
  return screenPointAt(fitView(ow, oh, aspect43_), px, py);
}

}  // namespace vd
