#include "host/sdl/display.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <stdexcept>

namespace vd {

namespace {
constexpr const char* kTitle = "veldran";
// Room left for the window manager's title bar when the default scale is chosen.
constexpr int kTitleBarAllowance = 48;
constexpr int kFramePitch = kScreenWidth * static_cast<int>(sizeof(uint32_t));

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
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
  if (!renderer_) fail("cannot create the renderer");
  texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888,
                                   SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight));
  if (!texture_) fail("cannot create the screen texture");
  SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
  SDL_ShowCursor(SDL_DISABLE);
}

ViewRect Display::view() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
  return fitView(w, h, aspect43_);
}

void Display::present(const Composer::Frame& frame) {
  SDL_UpdateTexture(texture_.get(), nullptr, frame.data(), kFramePitch);
  const ViewRect v = view();
  const SDL_Rect dest{v.x, v.y, v.w, v.h};
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &dest);
  SDL_RenderPresent(renderer_.get());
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
  SDL_GetRendererOutputSize(renderer_.get(), &ow, &oh);
  const int px = ww > 0 ? static_cast<int>(static_cast<long>(wx) * ow / ww) : wx;
  const int py = wh > 0 ? static_cast<int>(static_cast<long>(wy) * oh / wh) : wy;
  return screenPointAt(fitView(ow, oh, aspect43_), px, py);
}

}  // namespace vd
