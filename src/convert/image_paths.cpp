/*
 * Reads, writes, finds and lists files inside disk images, each addressed by one path made of the
 * image's name, a mark and the path within. of() splits such a path and puts the inner part into
 * DOS form, components() parses that, and open() gives the drive on which an entry is located. A
 * drive serves one call, or one output when writing, so nothing is kept between calls. A
 * MachineError while working on the drive becomes a ConvertError worded by reasonOf, except in
 * findBeside, where it means that nothing was found.
 */
#include "convert/image_paths.h"

#include <algorithm>
#include <memory>

#include "convert/convert_error.h"
#include "platform/dos/disk_image.h"
#include "platform/dos/image_drive.h"
#include "platform/dos/path.h"
#include "platform/error.h"
#include "platform/sjis.h"

namespace vd::imagepath {
namespace {

namespace fs = std::filesystem;

constexpr char kDosSeparator = '\\';
constexpr char kShownSeparator = '/';  // in the IMAGE::PATH names a converter gives back
constexpr std::string_view kRoot = "A:\\";

// The names on the image are Shift-JIS, as the painter reads them; the command line's are UTF-8.
std::string shown(std::string_view dosPath) { return sjis::toUtf8(dosPath); }

std::string joined(const std::vector<std::string>& parts) {
  std::string s;
  for (const std::string& p : parts) s += (s.empty() ? "" : std::string(1, kShownSeparator)) + p;
  return shown(s);
}

// What a DOS error means for a file in an image.
std::string reasonOf(int number) {
  switch (number) {
    case err::kFileNotFound:
      return "no such file in the disk image";
    case err::kPathNotFound:
      return "no such folder in the disk image";
    case err::kBadFileName:
      return "not a DOS file name (8.3 parts)";
    case err::kWriteProtected:
      return "the disk image or the file is write-protected";
    case err::kDiskFull:
      return "the disk image is full";
    case err::kIllegalCall:
      return "too large";
    default:
      return "the disk image is damaged (DISK I/O ERROR)";
  }
}

// The image opened as a drive: ConvertError naming it when it is no usable image.
std::shared_ptr<ImageDrive> open(const ImagePath& path, bool write) {
  DiskImage::Opened opened = DiskImage::open(path.image, path.disk, write);
  // failOn does not return, so the lines below may rely on the image being there.
  if (!opened.image) failOn(path.image, opened.problem);
  // A lock held elsewhere stops only writing; a reader goes on.
  if (write && opened.lockedElsewhere) failOn(path.image, "is in use by another program");
  if (write && !opened.image->writable()) failOn(path.image, "is write-protected");
  return std::make_shared<ImageDrive>(std::move(opened.image), !write);
}

std::vector<std::string> components(const ImagePath& path) {
  // Callers do this inside their try blocks, so that a MachineError over a malformed name is
  // handled like one from the drive.
  return dospath::parse(std::string(kRoot) + path.inside, dospath::Wildcards::kRefused).components;
}

}  // namespace

std::optional<ImagePath> image(const fs::path& file) {
  const std::optional<ImageDisk> disk = imageDiskOf(file);
  if (!disk) return std::nullopt;
  return ImagePath{disk->image, disk->disk, ""};
}

std::optional<ImagePath> of(const fs::path& file) {
  const std::string text = file.string();
  const size_t mark = text.find(kInsideMark);
  // A mark at the very start leaves no image name before it, so this is no path into an image.
  if (mark == std::string::npos || mark == 0) return std::nullopt;
  // The part before the mark must itself name an image; otherwise the text is treated as an
  // ordinary host path.
  std::optional<ImagePath> path = image(text.substr(0, mark));
  if (!path) return std::nullopt;
  // A character without a Shift-JIS form becomes "?", which no DOS name may hold.
  path->inside = sjis::fromUtf8(text.substr(mark + kInsideMark.size()));
  // This works on Shift-JIS bytes: the second byte of a double-byte character is 0x40 or above, so
  // a '/' (0x2F) found here is a real separator.
  std::replace(path->inside.begin(), path->inside.end(), kShownSeparator, kDosSeparator);
  path->inside = dospath::upperAscii(path->inside);
  return path;
}

std::vector<uint8_t> read(const fs::path& file) {
  const std::optional<ImagePath> path = of(file);
  if (!path) failOn(file, "not a file in a disk image");
  const std::shared_ptr<ImageDrive> drive = open(*path, false);
  try {
    const ImageDrive::Place where = drive->locate(components(*path), err::kFileNotFound);
    // The bare root and a name without an entry both count as a missing file; the throw lands in
    // the handler below, which words the reason.
    if (where.isDrive() || !where.entry) throw MachineError(err::kFileNotFound);
    if (where.entry->isDirectory()) failOn(file, "is a folder");
    return drive->read(*where.entry);
  } catch (const MachineError& e) {
    failOn(file, reasonOf(e.number));
  }
}

std::optional<fs::path> findBeside(const fs::path& file, std::string_view extension) {
  std::optional<ImagePath> path = of(file);
  if (!path) return std::nullopt;
  try {
    std::vector<std::string> parts = components(*path);
    // The image's root has no name to give another extension, and back() needs at least one part.
    if (parts.empty()) return std::nullopt;
    fs::path name(parts.back());
    name.replace_extension(extension);
    // With extension ".c16", PIC.P16 becomes PIC.C16: capitals, as of() makes them.
    parts.back() = dospath::upperAscii(name.string());
    const std::shared_ptr<ImageDrive> drive = open(*path, false);
    const ImageDrive::Place where = drive->locate(parts, err::kFileNotFound);
    if (!where.entry || where.entry->isDirectory()) return std::nullopt;
    // The image part is kept as the caller spelled it, so of() can split the result again.
    const std::string image = file.string().substr(0, file.string().find(kInsideMark));
    return fs::path(image + std::string(kInsideMark) + joined(parts));
  } catch (const MachineError&) {
    return std::nullopt;
  } catch (const ConvertError&) {
    return std::nullopt;
  }
}

void write(std::span<const Output> outputs) {
  // Outputs go one at a time, each on its own drive. The first failure throws: later ones are not
  // tried, and earlier ones have already been handed to their drives.
  for (const Output& out : outputs) {
    const std::optional<ImagePath> path = of(out.file);
    if (!path) failOn(out.file, "not a file in a disk image");
    const std::shared_ptr<ImageDrive> drive = open(*path, true);
    try {
      // Unlike in read, a place without an entry is accepted here: it is a file still to be made.
      const ImageDrive::Place where = drive->locate(components(*path), err::kPathNotFound);
      if (where.isDrive()) throw MachineError(err::kBadFileName);
      if (where.entry && where.entry->isDirectory()) failOn(out.file, "is a folder");
      drive->write(where, out.bytes);
    } catch (const MachineError& e) {
      failOn(out.file, reasonOf(e.number));
    }
  }
}

bool isImage(const fs::path& file) {
  const std::optional<ImagePath> path = image(file);
  // A fitting name is not enough; the image must also open.
  return path && DiskImage::open(path->image, path->disk, false).image != nullptr;
}

std::vector<Found> walk(const fs::path& file) {
  const std::optional<ImagePath> root = image(file);
  if (!root) failOn(file, "is not a disk image");
  const std::shared_ptr<ImageDrive> drive = open(*root, false);
  std::vector<Found> found;
  // Folders as a queue, each at most once: a folder whose entry names an earlier one (damage)
  // cannot make the walk go round.
  std::vector<std::pair<uint32_t, std::string>> folders{{fat::kRootCluster, ""}};
  try {
    // Counted by index because the loop body appends to the vector, which may move its elements.
    // The whole walk is breadth first: the root's entries, then those of its folders, then the
    // next level.
    for (size_t i = 0; i < folders.size(); ++i) {
      // Copied, not referenced, for the same reason: prefix is still used after emplace_back.
      const auto [dir, prefix] = folders[i];
      std::vector<fat::Entry> entries = drive->entries(dir);
      // Name order within each folder, whatever the order on the disk; the list as a whole is not
      // sorted.
      std::sort(entries.begin(), entries.end(),
                [](const fat::Entry& a, const fat::Entry& b) { return a.name < b.name; });
      for (const fat::Entry& e : entries) {
        const std::string inside = prefix + e.name;
        found.push_back(
            {file.string() + std::string(kInsideMark) + shown(inside), e.isDirectory(), e.size});
        if (!e.isDirectory()) continue;
        // A folder already queued is still listed, just not entered again. The root is queued from
        // the start, so an entry leading back to it is caught too.
        const bool seen = std::any_of(folders.begin(), folders.end(),
                                      [&](const auto& f) { return f.first == e.firstCluster; });
        if (!seen) folders.emplace_back(e.firstCluster, inside + kShownSeparator);
      }
    }
  } catch (const MachineError& e) {
    // Damage met anywhere in the walk gives up the entries already found as well.
    failOn(file, reasonOf(e.number));
  }
  return found;
}

std::vector<fs::path> filesIn(const fs::path& file, std::string_view extension) {
  const std::string wanted = dospath::upperAscii(std::string(extension));
  std::vector<fs::path> pictures;
  for (const Found& f : walk(file)) {
    // The wanted extension is in capitals and compared exactly, so ".p16" finds PIC.P16.
    if (!f.folder && fs::path(f.path).extension().string() == wanted) pictures.push_back(f.path);
  }
  return pictures;
}

Summary summary(const fs::path& file) {
  const std::optional<ImagePath> root = image(file);
  if (!root) failOn(file, "is not a disk image");
  const std::shared_ptr<ImageDrive> drive = open(*root, false);
  try {
    // All three are asked for inside the try, so a MachineError from the drive is reported with
    // the image's name.
    return {disklayout::containerName(drive->container()), drive->geometry(), drive->freeBytes()};
  } catch (const MachineError& e) {
    failOn(file, reasonOf(e.number));
  }
}

std::string fileName(const ImagePath& path) {
  const size_t at = path.inside.rfind(kDosSeparator);
  return shown(at == std::string::npos ? path.inside : path.inside.substr(at + 1));
}

}  // namespace vd::imagepath
