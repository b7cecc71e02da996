// The frame composer's time per frame in the browser, on the busy screen of the native
// composer benchmark: the page bench.html runs it and shows the figure.
#include <emscripten.h>

#include <memory>

#include "../busy_screen.h"
#include "host/composer.h"

namespace {
constexpr int kWarmUpFrames = 20;
constexpr int kMeasuredFrames = 300;
}  // namespace

// Microseconds per composed frame.
extern "C" EMSCRIPTEN_KEEPALIVE double composeMicrosPerFrame() {
  vd::BusyScreen screen;
  auto frame = std::make_unique<vd::Composer::Frame>();
  vd::Composer composer;
  for (int i = 0; i < kWarmUpFrames; ++i) composer.compose(screen.m, *frame);
  const double start = emscripten_get_now();
  for (int i = 0; i < kMeasuredFrames; ++i) composer.compose(screen.m, *frame);
  return (emscripten_get_now() - start) * 1000.0 / kMeasuredFrames;
}

int main() { return 0; }
