// Saving and loading the whole picture (1000 records and the palette file) through the screen
// file's operations, each against one system call that moves the same 256000 bytes the way the
// operation does: a pwrite() over the old file's bytes, a write() into a new file, a read().
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "logic/program/program_state.h"
#include "platform/graphics.h"
#include "support/paced_host.h"
#include "support/temp_folder.h"

namespace vd {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPictureBytes = kScreenWidth * kScreenHeight;  // 256000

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

// One system call moving the picture's bytes between memory and a file in the same folder: the
// baseline, timed alone. Its buffer is cache-line aligned, where the kernel copies fastest, so
// that it is the best one call does.
class SingleCall {
 public:
  enum class Kind {
    kRead,          // read() of an existing file, as a load reads it
    kWriteInPlace,  // pwrite() over an existing file's bytes, as a save over an old image writes
    kWriteNew,      // write() into a file made just before, as a save of a new image writes
  };
  SingleCall(const fs::path& folder, Kind kind)
      : file_((folder / "BASELINE.BIN").string()), kind_(kind) {
    std::fill(bytes_.begin(), bytes_.end(), 5);
    if (kind_ != Kind::kWriteNew) {
      const int fd = open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      benchmark::DoNotOptimize(write(fd, bytes_.data(), bytes_.size()));
      close(fd);
    }
  }
  double seconds() {
    if (kind_ == Kind::kWriteNew) unlink(file_.c_str());
    const int fd = kind_ == Kind::kRead ? open(file_.c_str(), O_RDONLY)
                                        : open(file_.c_str(), O_WRONLY | O_CREAT, 0644);
    const Clock::time_point start = Clock::now();
    ssize_t n = 0;
    switch (kind_) {
      case Kind::kRead:
        n = read(fd, bytes_.data(), bytes_.size());
        break;
      case Kind::kWriteInPlace:
        n = pwrite(fd, bytes_.data(), bytes_.size(), 0);
        break;
      case Kind::kWriteNew:
        n = write(fd, bytes_.data(), bytes_.size());
        break;
    }
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    close(fd);
    benchmark::DoNotOptimize(n);
    return s;
  }

 private:
  static constexpr size_t kLineBytes = 64;
  struct alignas(kLineBytes) Line {
    char bytes[kLineBytes];
  };
  std::string file_;
  Kind kind_;
  std::vector<Line> lines_ = std::vector<Line>((kPictureBytes + kLineBytes - 1) / kLineBytes);
  std::span<char> bytes_{reinterpret_cast<char*>(lines_.data()), kPictureBytes};
};

double median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

// With `newImage` each run saves the image anew (the overwrite question then does not come); with
// `editedBefore` a pixel of the pattern-edit page changes before each run, as tile editing
// would, so that the screen the run returns to is drawn anew.
// A load is paired with a baseline read just before it, so that a machine whose load changes
// during the benchmark shifts both; the ratio is that of their medians. Baseline writes come in
// a batch before the saves instead: a write leaves the file system work that would fall on the
// save after it.
constexpr int kBaselineBatch = 51;
void measure(benchmark::State& state, int choice, const std::string& answers,
             std::optional<uint64_t> capacity = std::nullopt, bool newImage = false,
             bool editedBefore = false) {
  const test::TempFolder drive("veldran_bench");
  Painter painter(drive.path(), capacity);
  painter.run(FileMenu::kScreenSave, "A\r\rPIC\r");  // a new image, which the loads read
  using Kind = SingleCall::Kind;
  const Kind kind = choice != FileMenu::kScreenSave ? Kind::kRead
                    : newImage                      ? Kind::kWriteNew
                                                    : Kind::kWriteInPlace;
  SingleCall baseline(drive.path(), kind);
  const bool paired = choice != FileMenu::kScreenSave;
  std::vector<double> runs, baselines;
  for (int i = 0; !paired && i < kBaselineBatch; ++i) baselines.push_back(baseline.seconds());
  for (auto _ : state) {
    state.PauseTiming();
    if (newImage) {
      fs::remove(drive.path() / "PIC.P16");
      fs::remove(drive.path() / "PIC.C16");
    }
    if (editedBefore) painter.m.gfx.page(1).setPixel(0, 100, 4);
    if (paired) baselines.push_back(baseline.seconds());
    state.ResumeTiming();
    const Clock::time_point start = Clock::now();
    painter.run(choice, answers);
    runs.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.counters["single_syscall_us"] = median(baselines) * 1e6;
  state.counters["ratio"] = median(runs) / median(baselines);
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

void BM_ScreenLoadWholePictureAfterEditing(benchmark::State& state) {
  measure(state, FileMenu::kScreenLoad, "nA\r\rPIC\r", std::nullopt, false, true);
}
BENCHMARK(BM_ScreenLoadWholePictureAfterEditing)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vd
