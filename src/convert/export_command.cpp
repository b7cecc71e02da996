/*
 * Parses the export command line, gathers the pictures its operands name and converts them one
 * after another. The region, palette and output folder apply to the whole batch, so they are
 * checked first, and a failure there ends the run before a picture is converted. After that a
 * picture or folder that fails is reported and counted while the others go on, and the count
 * decides the exit status. Usage errors are left for the caller to catch.
 */
#include "convert/export_command.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "convert/convert_error.h"
#include "convert/palette_source.h"
#include "convert/picture_export.h"
#include "convert/subcommand_args.h"
#include "logic/files/screen_file.h"
#include "platform/exit_status.h"

namespace vd {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kOut = "-o", kOutDir = "--out-dir", kPalette = "--palette",
                           kRegion = "--region", kScale = "--scale", kAspect = "--aspect";
// The flag tells whether the option takes a value; --aspect is a bare switch.
constexpr std::array<OptionSpec, 6> kOptions{{{kOut, true},
                                              {kOutDir, true},
                                              {kPalette, true},
                                              {kRegion, true},
                                              {kScale, true},
                                              {kAspect, false}}};
// At 8 the full 640 x 400 screen gives 5120 x 3200 pixels, or 5120 x 3840 with --aspect.
constexpr int kMaxScale = 8;
constexpr size_t kProgressFrom = 5;  // pictures in a batch from which a terminal shows progress
constexpr int kRegionValues = 4;
const char* const kPngExtension = ".png";
// Back to the first column, then erase to the end of the line, so that a shorter name leaves
// nothing of a longer one.
constexpr std::string_view kClearLine = "\r\033[K";

bool isPicture(const fs::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return ext == ScreenFile::kExtension;
}

// The pictures an operand names: the file itself, or the ".p16" files of a folder in name order.
std::vector<fs::path> picturesOf(std::string_view operand) {
  const fs::path path(operand);
  std::error_code ec;
  // A path that does not exist also returns here as a file; the export reports it when it tries to
  // read it.
  if (!fs::is_directory(path, ec)) return {path};
  std::vector<fs::path> found;
  // A folder that cannot be opened yields no entries with `ec` given, so it ends in the message
  // below.
  for (const fs::directory_entry& e : fs::directory_iterator(path, ec))
    if (isPicture(e.path()) && e.is_regular_file(ec)) found.push_back(e.path());
  if (found.empty()) failOn(path, "holds no .p16 pictures");
  std::sort(found.begin(), found.end());
  return found;
}

Region regionArgument(std::string_view text) {
  const std::vector<int> v = numberList(kRegion, text, kRegionValues);
  // Both X values come before the Y values, and the ends are inclusive: 0,639,0,399 is the whole
  // screen.
  const Region r{v[0], v[1], v[2], v[3]};
  if (!r.valid()) {
    failOn(std::string(kRegion) + " " + std::string(text),
           "not a region of the screen (0 <= X1 < X2 <= 639, 0 <= Y1 < Y2 <= 399)");
  }
  return r;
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

int runExport(std::span<const std::string_view> args, std::ostream& err) {
  const SubcommandArgs a(args, kOptions);
  if (a.operands().empty()) throw UsageError("no picture given");
  if (a.has(kOut) && a.has(kOutDir)) throw UsageError("-o and --out-dir exclude each other");
  ExportSettings settings;
  if (auto v = a.value(kScale)) settings.scale = numberArgument(kScale, *v, 1, kMaxScale);
  settings.aspect = a.has(kAspect);

  // What every picture needs: without it nothing is done.
  try {
    if (auto v = a.value(kRegion)) settings.region = regionArgument(*v);
    if (auto v = a.value(kPalette)) settings.palette = readPaletteFile(fs::path(*v));
    if (auto v = a.value(kOutDir); v && !fs::is_directory(fs::path(*v)))
      failOn(fs::path(*v), "the output folder does not exist");
  } catch (const ConvertError& e) {
    err << "veldran export: " << e.what() << "\n";
    return kExitSomeFailed;
  }
  std::vector<fs::path> pictures;
  size_t emptyFolders = 0;  // operands that name a folder without pictures
  for (std::string_view operand : a.operands()) {
    try {
      const std::vector<fs::path> found = picturesOf(operand);
      pictures.insert(pictures.end(), found.begin(), found.end());
    } catch (const ConvertError& e) {
      err << "veldran export: " << e.what() << "\n";
      ++emptyFolders;
    }
  }
  // A folder without pictures counts as one failed item: beside a folder of three good pictures it
  // gives "1 of 4".
  size_t failed = emptyFolders;
  const size_t total = pictures.size() + emptyFolders;
  // This has to wait until the folders are expanded: a folder holding a single picture is accepted
  // with -o, one holding two is not.
  if (a.has(kOut) && total != 1) throw UsageError("-o takes one picture; use --out-dir");

  Progress progress(err, pictures.size());
  for (size_t i = 0; i < pictures.size(); ++i) {
    const fs::path& picture = pictures[i];
    progress.at(i, picture);
    fs::path png = picture;
    // By default "a/b.p16" becomes "a/b.png"; --out-dir d keeps just the file name and gives
    // "d/b.png".
    png.replace_extension(kPngExtension);
    if (auto v = a.value(kOut)) png = fs::path(*v);
    if (auto v = a.value(kOutDir)) png = fs::path(*v) / png.filename();
    try {
      exportPicture(picture, png, settings);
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
