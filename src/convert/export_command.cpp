#include "convert/export_command.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "convert/convert_error.h"
#include "convert/file_bytes.h"
#include "convert/image_paths.h"
#include "convert/palette_source.h"
#include "convert/picture_export.h"
#include "convert/run_inputs.h"
#include "convert/subcommand_args.h"
#include "formats/file_names.h"
#include "formats/screen_format.h"
#include "platform/ascii.h"
#include "platform/exit_status.h"
#include "platform/graphics.h"

namespace vd {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kOut = "-o", kOutDir = "--out-dir", kPalette = "--palette",
                           kRegion = "--region", kScale = "--scale", kAspect = "--aspect",
                           kQuiet = "--quiet";
constexpr std::array<OptionSpec, 7> kOptions{{{kOut, true},
                                              {kOutDir, true},
                                              {kPalette, true},
                                              {kRegion, true},
                                              {kScale, true},
                                              {kAspect, false},
                                              {kQuiet, false}}};
// At 8 the full 640 x 400 screen gives 5120 x 3200 pixels, or 5120 x 3840 with --aspect.
constexpr int kMaxScale = 8;
constexpr size_t kProgressFrom = 5;  // pictures in a batch from which a terminal shows progress
constexpr int kRegionValues = 4;
const char* const kPngExtension = ".png";
// Back to the first column, then erase to the end of the line, so that a shorter name leaves
// nothing of a longer one.
constexpr std::string_view kClearLine = "\r\033[K";

bool isPicture(const fs::path& file) {
  return lowerAscii(file.extension().string()) == file_names::kScreenExtension;
}

// The pictures an operand names: the file itself, the ".p16" files of a folder in name order, or
// every ".p16" file of a disk image, its folders' too.
std::vector<fs::path> picturesOf(std::string_view operand) {
  const fs::path path(operand);
  std::error_code ec;
  if (!fs::is_directory(path, ec) && !isPicture(path) && imagepath::isImage(path)) {
    std::vector<fs::path> found = imagepath::filesIn(path, file_names::kScreenExtension);
    if (found.empty()) failOn(path, "holds no .p16 pictures");
    return found;
  }
  if (!fs::is_directory(path, ec)) return {path};
  std::vector<fs::path> found;
  for (const fs::directory_entry& e : fs::directory_iterator(path, ec))
    if (isPicture(e.path()) && e.is_regular_file(ec)) found.push_back(e.path());
  if (found.empty()) failOn(path, "holds no .p16 pictures");
  std::sort(found.begin(), found.end());
  return found;
}

// The PNG a picture becomes unless told otherwise: beside it, or for a picture in a disk image,
// beside the image, named as the picture.
fs::path pngBeside(const fs::path& picture) {
  fs::path png = picture;
  if (const std::optional<imagepath::ImagePath> inside = imagepath::of(picture)) {
    png = inside->image.parent_path() / imagepath::fileName(*inside);
  }
  png.replace_extension(kPngExtension);
  return png;
}

screen_format::Region regionArgument(std::string_view text) {
  const std::vector<int> v = numberList(kRegion, text, kRegionValues);
  const screen_format::Region r{v[0], v[1], v[2], v[3]};
  if (!r.valid()) {
    failOn(std::string(kRegion) + " " + std::string(text),
           "not a region of the screen (0 <= X1 < X2 <= 639, 0 <= Y1 < Y2 <= 399)");
  }
  return r;
}

// A picture of the run and the PNG it is to become.
struct Job {
  fs::path picture, png;
  fs::path palette;     // the one beside the picture, when none is given (empty when none)
  std::string refusal;  // when it is not to be written
};

// Pictures whose outputs would be one file (also when the names differ only in case) are all
// refused, each naming another: none is written over the other.
void refuseCollisions(std::vector<Job>& jobs) {
  std::map<std::string, std::vector<size_t>> byKey;
  for (size_t i = 0; i < jobs.size(); ++i) byKey[outputKey(jobs[i].png)].push_back(i);
  for (const auto& [key, group] : byKey) {
    if (group.size() < 2) continue;
    for (size_t k = 0; k < group.size(); ++k) {
      Job& job = jobs[group[k]];
      const Job& other = jobs[group[k == 0 ? 1 : 0]];
      job.refusal = job.picture.string() + ": would be written to " + job.png.string() + ", as " +
                    other.picture.string() + " would; export it on its own with -o";
    }
  }
}

// Every file the run reads: the pictures and the palettes they take.
RunInputs inputsOf(const std::vector<Job>& jobs, std::optional<std::string_view> palette) {
  RunInputs inputs;
  if (palette) inputs.add(fs::path(*palette));
  for (const Job& job : jobs) {
    inputs.add(job.picture);
    if (!job.palette.empty()) inputs.add(job.palette);
  }
  return inputs;
}

// A file shorter than the region leaves the rest transparent: a picture saved from a part of the
// screen and drawn over the whole one comes out as stripes. The rows it fills are a region to try.
void warnIfPartial(std::ostream& err, const Job& job, size_t filePixels) {
  constexpr size_t kScreenPixels = size_t{kScreenWidth} * kScreenHeight;
  if (filePixels >= kScreenPixels) return;
  const size_t rows = std::max<size_t>(2, (filePixels + kScreenWidth - 1) / kScreenWidth);
  err << "veldran export: " << job.picture.string() << ": holds " << filePixels
      << " pixels, not a whole screen; if it was saved from a part of the screen, give that part "
         "as --region X1,X2,Y1,Y2 (the numbers it was saved with), e.g. --region 0,639,0,"
      << rows - 1 << " for whole rows\n";
}

class Progress {
 public:
  Progress(std::ostream& err, size_t total)
      : err_(err), total_(total), shown_(total >= kProgressFrom && isatty(STDERR_FILENO)) {}
  void at(size_t done, const fs::path& picture) {
    if (shown_)
      err_ << kClearLine << "exporting " << done + 1 << "/" << total_ << " " << picture.string()
           << std::flush;
  }
  // Wipes the counter first so that the message starts in the first column; the next at() draws
  // the counter again below it.
  void failed(const std::string& message) {
    if (shown_) err_ << kClearLine;
    err_ << "veldran export: " << message << "\n";
  }
  ~Progress() {
    if (shown_) err_ << kClearLine << std::flush;
  }

 private:
  std::ostream& err_;
  size_t total_;
  bool shown_;
};

}  // namespace

int runExport(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  const SubcommandArgs a(args, kOptions);
  if (a.operands().empty()) throw UsageError("no picture given");
  if (a.has(kOut) && a.has(kOutDir)) throw UsageError("-o and --out-dir exclude each other");
  ExportSettings settings;
  if (auto v = a.value(kScale)) settings.scale = numberArgument(kScale, *v, 1, kMaxScale);
  settings.aspect = a.has(kAspect);
  const bool quiet = a.has(kQuiet);

  // What every picture needs: without it nothing is done.
  try {
    if (auto v = a.value(kRegion)) settings.region = regionArgument(*v);
    if (auto v = a.value(kPalette)) settings.palette = readPaletteFile(fs::path(*v));
    if (auto v = a.value(kOutDir)) {
      std::error_code ec;
      fs::create_directories(fs::path(*v), ec);
      if (ec) failOn(fs::path(*v), "the output folder cannot be made: " + ec.message());
      if (!fs::is_directory(fs::path(*v), ec)) failOn(fs::path(*v), "is not a folder");
    }
  } catch (const ConvertError& e) {
    err << "veldran export: " << e.what() << "\n";
    return kExitSomeFailed;
  }
  std::vector<Job> jobs;
  size_t emptyFolders = 0;  // operands that name a folder without pictures
  for (std::string_view operand : a.operands()) {
    try {
      for (const fs::path& picture : picturesOf(operand)) {
        const fs::path besidePng = pngBeside(picture);
        fs::path png = besidePng;
        if (auto v = a.value(kOut)) png = fs::path(*v);
        if (auto v = a.value(kOutDir)) png = fs::path(*v) / besidePng.filename();
        const fs::path palette = a.has(kPalette) ? fs::path() : paletteFileFor(picture);
        jobs.push_back({picture, png, palette, {}});
      }
    } catch (const ConvertError& e) {
      err << "veldran export: " << e.what() << "\n";
      ++emptyFolders;
    }
  }
  size_t failed = emptyFolders;
  const size_t total = jobs.size() + emptyFolders;
  if (a.has(kOut) && total != 1) throw UsageError("-o takes one picture; use --out-dir");
  refuseCollisions(jobs);
  const RunInputs inputs = inputsOf(jobs, a.value(kPalette));

  Progress progress(err, jobs.size());
  for (size_t i = 0; i < jobs.size(); ++i) {
    const Job& job = jobs[i];
    progress.at(i, job.picture);
    try {
      if (!job.refusal.empty()) throw ConvertError(job.refusal);
      inputs.refuseAsOutput(job.png);
      const ExportedPicture done = exportPicture(job.picture, job.palette, job.png, settings);
      if (!a.has(kRegion)) warnIfPartial(err, job, done.filePixels);
      if (!quiet)
        out << job.png.string() << ": " << done.width << " x " << done.height << " pixels from "
            << job.picture.string() << "\n";
    } catch (const ConvertError& e) {
      progress.failed(e.what());
      ++failed;
    }
  }
  if (failed == 0) return kExitOk;
  if (total > 1)
    err << "veldran export: " << failed << " of " << total << " pictures could not be exported\n";
  return kExitSomeFailed;
}

}  // namespace vd
