// A screenshot of the main screen as the program writes it (indexed), against the RGB PNG of the
// same frame written at libpng's default settings.
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "host/composer.h"
#include "host/png_writer.h"
#include "platform/mouse.h"
#include "platform/sjis.h"
#include "platform/text_layer.h"
#include "support/paced_host.h"
#include "support/temp_folder.h"

namespace vd {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
// One painted frame is written to the same path by both PNG writers. BM_Screenshot first takes the
// median of the RGB baseline, then averages writePng over the benchmark's iterations and reports
// the ratio of the two. The odd number of runs gives the median a true middle element.
constexpr int kBaselineRuns = 21;

// A picture as painted: a few flat areas, a line of text and the pointer.
std::unique_ptr<Composer::Frame> paintedFrame() {
  test::PacedHost host;
  Machine m(host);
  m.gfx.startPaletteMode();
  // Eight boxes 80 pixels wide tile the whole screen: n = 0 covers x 0 to 79 and n = 7 covers 560
  // to 639.
  for (int n = 0; n < 8; ++n) m.gfx.filledBox(n * 80, 0, n * 80 + 79, 399, n, n + 8);
  m.gfx.circle(320, 200, 120, 15, 3);
  m.text.locate(30, 12);
  m.text.print(sj("どうぞ始めてください！"));
  m.mouse.setShape(3, 15, std::string(kPointerPatternBytes, '\xF0'));
  m.mouse.place(300, 200, true);
  auto frame = std::make_unique<Composer::Frame>();
  // The machine ends with this function, so the picture is composed into a frame that outlives it.
  Composer().compose(m, *frame);
  return frame;
}

bool writeRgbDefault(const fs::path& file, const Composer::Frame& frame) {
  std::vector<uint8_t> rgb(frame.size() * 3);
  for (size_t i = 0; i < frame.size(); ++i) {
    // A pixel holds red, green and blue from the high byte down, so 0x123456 becomes the bytes
    // 0x12, 0x34, 0x56.
    rgb[3 * i] = static_cast<uint8_t>(frame[i] >> 16);
    rgb[3 * i + 1] = static_cast<uint8_t>(frame[i] >> 8);
    rgb[3 * i + 2] = static_cast<uint8_t>(frame[i]);
  }
  // libpng's simplified interface needs the structure zeroed and its version set before use.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kScreenWidth;
  image.height = kScreenHeight;
  image.format = PNG_FORMAT_RGB;
  // The zero asks for no conversion to 8 bits, the row stride is 1920 components, and the null is
  // the colour map, which RGB does not use.
  const bool ok =
      png_image_write_to_file(&image, file.c_str(), 0, rgb.data(), kScreenWidth * 3, nullptr);
  png_image_free(&image);
  return ok;
}

void BM_Screenshot(benchmark::State& state) {
  const auto frame = paintedFrame();
  const test::TempFolder folder("veldran-bench-shot");
  const fs::path file = folder.path() / "shot.png";
  std::vector<double> runs;
  for (int i = 0; i < kBaselineRuns; ++i) {
    const Clock::time_point start = Clock::now();
    writeRgbDefault(file, *frame);
    runs.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  // Only the middle element has to be in its sorted place, here index 10 of 21. One slow run
  // therefore shifts the baseline little.
  std::nth_element(runs.begin(), runs.begin() + kBaselineRuns / 2, runs.end());
  const double baseline = runs[kBaselineRuns / 2];
  double total = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(writePng(file, *frame));
    total += std::chrono::duration<double>(Clock::now() - start).count();
  }
  state.counters["rgb_default_ms"] = baseline * 1e3;
  // This divides a mean by a median, both in seconds. A value below 1 means writePng took less
  // time than the baseline.
  state.counters["ratio"] = total / static_cast<double>(state.iterations()) / baseline;
}
BENCHMARK(BM_Screenshot)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vd
