// The frame composer on a busy screen (noisy page, every text cell used, pointer shown) against
// a straightforward per-pixel composer of the same picture, and the pointer drawn alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "busy_screen.h"
#include "host/composer.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "platform/sjis.h"
#include "platform/text_layer.h"

namespace vd {
namespace {

// Each benchmark draws a BusyScreen into one heap-allocated frame that is reused for the whole
// run. BM_Composer first composes the picture both ways and compares the frames, so its times
// stand against BM_PerPixelComposer's for equal output. BM_ComposerPointerAlone times only the
// pointer update and reports it as a fraction of a whole composition measured just beforehand.
constexpr int kCellW = 8, kCellH = 16;

// The baseline: every pixel looked up on its own, bit by bit.
void composePerPixel(const Machine& m, Composer::Frame& out) {
  const Page& page = m.gfx.shown();
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      uint32_t rgb = Composer::rgbOfCode(m.gfx.paletteEntry(page.pixel(x, y)));
      const int column = x / kCellW, row = y / kCellH, gx = x % kCellW, gy = y % kCellH;
      int left = column;
      uint16_t code = m.text.cell(column, row);
      // The right half of a double-width character is a tail cell, so the code and attribute come
      // from the cell to its left. For a character starting at column 0, x = 13 gives column 1, gx
      // 5 and left 0, and the glyph bit tested is 0x8000 >> 13.
      if (code == kWideTail && column > 0) code = m.text.cell(--left, row);
      const uint8_t a = m.text.attribute(left, row);
      // A code that is still a tail here has no character to its left, so nothing is drawn for it.
      if ((a & attr::kShown) && code != kWideTail) {
        bool set = false;
        if (code > 0xFF) {
          set = font::fullWidth(code)[gy] & (0x8000 >> ((column - left) * kCellW + gx));
        } else if (code != kBlankCell && code != 0) {
          set = font::halfWidth(static_cast<uint8_t>(code))[gy] & (0x80 >> gx);
        }
        // Reverse goes before underline, so the bottom row of an underlined cell stays solid even
        // when reversed. A blank cell in reverse becomes a full block.
        if (a & attr::kReverse) set = !set;
        if ((a & attr::kUnderline) && gy == kCellH - 1) set = true;
        // Text pixels that are not set keep the page colour, so the graphics show through.
        if (set) rgb = Composer::rgbOfTextColor(attr::colorOf(a));
      }
      // The hot spot, not the pattern's corner, lies at the mouse position: at x = 300 with hot
      // spot 3, pattern column 0 falls on x = 297.
      const int px = x - m.mouse.x() + m.mouse.hotX(), py = y - m.mouse.y() + m.mouse.hotY();
      if (m.mouse.visible() && px >= 0 && px < 16 && py >= 0 && py < kPointerRows &&
          m.mouse.patternBit(px, py)) {
        // This comes after the text because mode 1 inverts whatever colour is already there, text
        // included.
        rgb = m.mouse.mode() == 0 ? 0xFFFFFF : m.mouse.mode() == 1 ? rgb ^ 0xFFFFFF : 0;
      }
      out[y * kScreenWidth + x] = rgb;
    }
  }
}

void BM_Composer(benchmark::State& state) {
  BusyScreen screen;
  auto frame = std::make_unique<Composer::Frame>();
  auto check = std::make_unique<Composer::Frame>();
  Composer composer;
  composer.compose(screen.m, *frame);
  composePerPixel(screen.m, *check);
  // Skipping with an error also keeps the loop below from running, so no time is given for a wrong
  // picture.
  if (*frame != *check) state.SkipWithError("the composers disagree");
  for (auto _ : state) {
    composer.compose(screen.m, *frame);
    benchmark::DoNotOptimize(frame->data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Composer)->Unit(benchmark::kMicrosecond);

void BM_PerPixelComposer(benchmark::State& state) {
  BusyScreen screen;
  auto frame = std::make_unique<Composer::Frame>();
  for (auto _ : state) {
    composePerPixel(screen.m, *frame);
    benchmark::DoNotOptimize(frame->data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PerPixelComposer)->Unit(benchmark::kMicrosecond);

// A frame of the moving mouse, where only the pointer is drawn again, against composing the
// frame whole in the same run.
void BM_ComposerPointerAlone(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr int kWholeRuns = 200;
  BusyScreen screen;
  auto frame = std::make_unique<Composer::Frame>();
  Composer composer(true);
  const Clock::time_point start = Clock::now();
  // These runs also leave in the frame the picture that movePointer then updates.
  for (int i = 0; i < kWholeRuns; ++i) composer.compose(screen.m, *frame);
  const double whole = std::chrono::duration<double>(Clock::now() - start).count() / kWholeRuns;
  int step = 0;
  double total = 0;
  for (auto _ : state) {
    // The move happens before the clock is read, so it is not counted. x runs from 100 to 499 and
    // y from 100 to 299.
    screen.m.mouse.moveTo(100 + step % 400, 100 + step % 200);
    ++step;
    const Clock::time_point at = Clock::now();
    benchmark::DoNotOptimize(composer.movePointer(screen.m, *frame));
    total += std::chrono::duration<double>(Clock::now() - at).count();
    benchmark::ClobberMemory();
  }
  state.counters["ratio_to_whole"] = total / static_cast<double>(state.iterations()) / whole;
}
BENCHMARK(BM_ComposerPointerAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vd
