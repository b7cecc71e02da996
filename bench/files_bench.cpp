// Saving and loading the whole picture (1000 records and the palette file) through the screen
// file's operations, each against one write() or read() of the same 256000 bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "logic/program_state.h"
#include "support/paced_host.h"
#include "support/temp_folder.h"

namespace vd {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPictureBytes = kScreenWidth * kScreenHeight;  // 256000
constexpr int kBaselineRuns = 51;

struct Painter {
  Painter(const fs::path& drive, std::optional<uint64_t> capacity) {
    m.dos.mapDrive('A', {drive, false, capacity});
    p.palette.loadDefault();
    Page& picture = m.gfx.page(0);
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) picture.setPixel(x, y, (x * 7 + y * 3) % 16);
  }
  // Runs a file-menu choice with the typed answers; it ends in the pattern-edit key loop.
  void run(int choice, std::string answers) {
    m.keys.discardTyped();
    host.forgetAnswers();
    host.answer(std::move(answers));
    if (choice == FileMenu::kScreenSave)
      p.screen.save();
    else
      p.screen.load();
  }

  // The answers go in at once; a run that asks on and on stops the benchmark.
  test::PacedMachine paced{{.emptyQueries = 1, .giveUpAfter = 1000000}};
  test::PacedHost& host = paced.host;
  Machine& m = paced.m;
  ProgramState p{m};
};

// Median time of one write() (or read()) of the picture's bytes to a file in the same folder.
double baselineSeconds(const fs::path& folder, bool writing) {
  const std::string file = (folder / "BASELINE.BIN").string();
  std::vector<char> bytes(kPictureBytes, 5);
  if (!writing) {
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    benchmark::DoNotOptimize(write(fd, bytes.data(), bytes.size()));
    close(fd);
  }
  std::vector<double> runs;
  for (int i = 0; i < kBaselineRuns; ++i) {
    const int fd = writing ? open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)
                           : open(file.c_str(), O_RDONLY);
    const Clock::time_point start = Clock::now();
    const ssize_t n =
        writing ? write(fd, bytes.data(), bytes.size()) : read(fd, bytes.data(), bytes.size());
    runs.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    close(fd);
    benchmark::DoNotOptimize(n);
  }
  std::nth_element(runs.begin(), runs.begin() + kBaselineRuns / 2, runs.end());
  return runs[kBaselineRuns / 2];
}

// With `newImage` each run saves the image anew (the overwrite question then does not come).
void measure(benchmark::State& state, int choice, const std::string& answers,
             std::optional<uint64_t> capacity = std::nullopt, bool newImage = false) {
  const test::TempFolder drive("veldran_bench");
  Painter painter(drive.path(), capacity);
  painter.run(FileMenu::kScreenSave, "A\r\rPIC\r");  // a new image, which the loads read
  const double baseline = baselineSeconds(drive.path(), choice == FileMenu::kScreenSave);
  double total = 0;
  for (auto _ : state) {
    if (newImage) {
      fs::remove(drive.path() / "PIC.P16");
      fs::remove(drive.path() / "PIC.C16");
    }
    const Clock::time_point start = Clock::now();
    painter.run(choice, answers);
    total += std::chrono::duration<double>(Clock::now() - start).count();
  }
  state.counters["single_syscall_us"] = baseline * 1e6;
  state.counters["ratio"] = total / static_cast<double>(state.iterations()) / baseline;
  state.SetBytesProcessed(state.iterations() * kPictureBytes);
}

void BM_ScreenSaveWholePicture(benchmark::State& state) {
  measure(state, FileMenu::kScreenSave, "A\r\rPIC\rY");  // Y: write over the old image
}
BENCHMARK(BM_ScreenSaveWholePicture)->Unit(benchmark::kMillisecond);

// A new image on a drive with a capacity: every record makes the file grow, so each write checks
// the room left on the drive.
void BM_ScreenSaveNewOnDriveWithCapacity(benchmark::State& state) {
  constexpr uint64_t kCapacity = uint64_t{1} << 30;
  measure(state, FileMenu::kScreenSave, "A\r\rPIC\r", kCapacity, true);
}
BENCHMARK(BM_ScreenSaveNewOnDriveWithCapacity)->Unit(benchmark::kMillisecond);

void BM_ScreenLoadWholePicture(benchmark::State& state) {
  measure(state, FileMenu::kScreenLoad, "nA\r\rPIC\r");  // n: no save before loading
}
BENCHMARK(BM_ScreenLoadWholePicture)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vd
