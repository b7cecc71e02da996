/*
 * Makes blank formatted disk images and lists what an image holds. runDisk picks the action by the
 * first argument and hands on the rest. Making an image settles format and container before any
 * file is created, then writes all its bytes to a new file; listing asks imagepath for a summary
 * and a walk. A ConvertError ends as one line on err with kExitSomeFailed, while a UsageError
 * passes on to the caller.
 */
#include "convert/disk_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "convert/convert_error.h"
#include "convert/file_bytes.h"
#include "convert/image_paths.h"
#include "convert/subcommand_args.h"
#include "platform/ascii.h"
#include "platform/dos/disk_format.h"
#include "platform/dos/host_folder.h"
#include "platform/exit_status.h"

namespace vd {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNew = "new", kList = "ls";
constexpr std::string_view kFormat = "--format", kFdi = "--fdi", kD88 = "--d88";
constexpr std::array<OptionSpec, 3> kNewOptions{{{kFormat, true}, {kFdi, false}, {kD88, false}}};
constexpr std::string_view kDefaultFormat = "2hd";
constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask
constexpr int kSizeColumn = 10;

// The container a new image is made in: as asked, else as its name ends, else raw.
disklayout::Container containerFor(const SubcommandArgs& a, const fs::path& file) {
  // A flag wins over the name: a.d88 made with --fdi is an FDI image.
  if (a.has(kFdi) && a.has(kD88)) throw UsageError("--fdi and --d88 exclude each other");
  if (a.has(kFdi)) return disklayout::Container::kFdi;
  if (a.has(kD88)) return disklayout::Container::kD88;
  const std::string ext = lowerAscii(file.extension().string());
  if (ext == ".fdi") return disklayout::Container::kFdi;
  if (ext == ".d88") return disklayout::Container::kD88;
  return disklayout::Container::kRaw;
}

// Written whole and synced under a name nothing else has: an existing file is never replaced.
void writeNew(const fs::path& file, const std::vector<uint8_t>& bytes) {
  // O_EXCL makes the check for an existing name and the creation one step, so no file can slip in
  // between.
  const doshost::Fd fd(
      ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode));
  if (!fd.valid()) {
    if (errno == EEXIST) failOn(file, "exists; a new disk image is never written over a file");
    failOn(file, std::string("cannot be made: ") + std::strerror(errno));
  }
  // The error number comes in as an argument because unlink may change errno. The file was created
  // just above, so removing it loses nobody's data.
  const auto fail = [&](int e) {
    unlink(file.c_str());
    failOn(file, std::string("cannot be written: ") + std::strerror(e));
  };
  if (const int e = doshost::writeAll(fd.get(), bytes); e != 0) fail(e);
  // Some write errors show only when the data is forced out, so the image counts as made only
  // after this.
  if (fsync(fd.get()) != 0) fail(errno);
}

int runNew(std::span<const std::string_view> args, std::ostream& out) {
  const SubcommandArgs a(args, kNewOptions);
  if (a.operands().size() != 1) throw UsageError("expected disk new FILE");
  const fs::path file(a.operands()[0]);
  const std::string_view name = a.value(kFormat).value_or(kDefaultFormat);
  const std::optional<diskformat::Format> format = diskformat::named(name);
  if (!format)
    throw UsageError(std::string(kFormat) + " " + std::string(name) + ": expected 2hd or 1.44m");
  const disklayout::Container container = containerFor(a, file);
  writeNew(file, diskformat::blankImage(*format, container));
  out << file.string() << ": a blank " << format->name << " disk ("
      << disklayout::containerName(container) << " image)\n";
  return kExitOk;
}

int runList(std::span<const std::string_view> args, std::ostream& out) {
  const SubcommandArgs a(args, {});
  if (a.operands().size() != 1) throw UsageError("expected disk ls IMAGE");
  const fs::path file(a.operands()[0]);
  const imagepath::Summary s = imagepath::summary(file);
  const fat::Geometry& g = s.geometry;
  out << file.string() << ": " << s.container << " image, FAT" << (g.fat16 ? "16" : "12") << ", "
      << g.totalSectors << " sectors of " << g.sectorBytes << " bytes, " << g.clusterCount
      << " clusters of " << g.clusterBytes() << " bytes\n";
  // The summary line is already out by now; damage met in the walk leaves that line followed by
  // the error.
  for (const imagepath::Found& f : imagepath::walk(file)) {
    const std::string inside =
        f.path.substr(f.path.find(imagepath::kInsideMark) + imagepath::kInsideMark.size());
    std::string size = f.folder ? "<DIR>" : std::to_string(f.size);
    // Right-aligned: 1234 gets six spaces before it. The test also keeps the unsigned subtraction
    // from wrapping when a size fills the column.
    if (size.size() < kSizeColumn) size.insert(0, kSizeColumn - size.size(), ' ');
    out << size << "  " << inside << "\n";
  }
  out << s.freeBytes << " bytes free\n";
  return kExitOk;
}

}  // namespace

int runDisk(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  if (args.empty()) throw UsageError("expected disk new FILE or disk ls IMAGE");
  try {
    if (args[0] == kNew) return runNew(args.subspan(1), out);
    if (args[0] == kList) return runList(args.subspan(1), out);
  } catch (const ConvertError& e) {
    err << "veldran disk: " << e.what() << "\n";
    return kExitSomeFailed;
  }
  // Reached only when neither name matched, since both actions return or throw.
  throw UsageError("unknown disk command " + std::string(args[0]) + " (new, ls)");
}

}  // namespace vd
