// The floor of the window's latency: the least an SDL program can do for an input. A 640 x 400
// window that, on every event, fills its surface with the next colour and puts it on the window
// with the calls the painter's window uses (the window surface, SDL_UpdateWindowSurface).
// Runs until it is closed or killed.
#include <SDL.h>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // as the painter's window on X
  SDL_Window* window = SDL_CreateWindow("latency floor", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, 640, 400, 0);
  if (window == NULL) return 1;
  SDL_ShowCursor(SDL_DISABLE);
  Uint8 shade = 0;
  SDL_Event e;
  while (SDL_WaitEvent(&e)) {
    if (e.type == SDL_QUIT) break;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == NULL) continue;
    shade = (Uint8)(shade + 37);
    SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, shade, 128, 255 - shade));
    SDL_UpdateWindowSurface(window);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
