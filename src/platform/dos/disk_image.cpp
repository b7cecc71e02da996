/*
 * Gives byte access to one disk inside an image file. Opening checks the file, finds where the
 * disk's sectors lie, settles whether writing is allowed and takes the lock, then checks the boot
 * sector through the new image itself. After that, reads and writes take volume offsets, look up
 * the extents covering them and turn each into file offsets. Opening reports what is wrong with an
 * image as a problem text, while reads, writes and flushes throw MachineError.
 */
#include "platform/dos/disk_image.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/error.h"

namespace vd {
namespace {

constexpr char kDiskMark = '@';
constexpr int kMaxDisk = 999;

bool readFully(int fd, uint64_t offset, std::span<uint8_t> into) {
  return doshost::readAllAt(fd, offset, into) == 0;
}
bool writeFully(int fd, uint64_t offset, std::span<const uint8_t> from) {
  return doshost::writeAllAt(fd, offset, from) == 0;
}

}  // namespace

bool isDiskImagePath(const std::filesystem::path& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<ImageDisk> imageDiskOf(const std::filesystem::path& path) {
  // The whole path is tried first, so a regular file whose own name ends in @2 opens as itself, at
  // disk 1.
  if (isDiskImagePath(path)) return ImageDisk{path, 1};
  const std::string text = path.string();
  const size_t at = text.rfind(kDiskMark);
  if (at == std::string::npos || at == 0) return std::nullopt;
  int disk = 0;
  const auto [end, ec] = std::from_chars(text.data() + at + 1, text.data() + text.size(), disk);
  // The digits must run to the end of the text: a@2x stops early, a@ has no number, and a@0 and
  // a@-1 fall below 1, so all of these are refused.
  if (ec != std::errc() || end != text.data() + text.size() || disk < 1 || disk > kMaxDisk ||
      !isDiskImagePath(text.substr(0, at))) {
    return std::nullopt;
  }
  return ImageDisk{text.substr(0, at), disk};
}

DiskImage::Opened DiskImage::open(const std::filesystem::path& path, int disk, bool wantWrite) {
  Opened opened;
  // A FIFO or a terminal where the image should be is refused below: neither waited on nor
  // made the controlling terminal.
  doshost::Fd fd(
      ::open(path.c_str(), (wantWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid() && wantWrite && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    wantWrite = false;  // a file the user may only read is a write-protected disk
    fd = doshost::Fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  }
  struct stat st {};
  if (!fd.valid() || fstat(fd.get(), &st) != 0) {
    opened.problem = std::string("cannot open it: ") + std::strerror(errno);
    return opened;
  }
  if (!S_ISREG(st.st_mode)) {
    opened.problem = "not a regular file";
    return opened;
  }
  const int raw = fd.get();
  disklayout::Result layout = disklayout::read(
      [raw](uint64_t offset, std::span<uint8_t> into) { return readFully(raw, offset, into); },
      static_cast<uint64_t>(st.st_size), disk);
  if (!layout.layout) {
    opened.problem = layout.problem;
    return opened;
  }
  // This comes before the lock, so a write-protected disk is opened read-only without taking one.
  if (layout.layout->writeProtected) wantWrite = false;
  if (wantWrite && flock(raw, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) {
      opened.lockedElsewhere = true;
      wantWrite = false;
    }  // where the host has no locks (the browser's files), nobody else can write either
  }
  // The image is built before its file system is checked, because the boot sector has to be read
  // through the extents. On a failure below it is destroyed, which leaves opened.image empty.
  std::unique_ptr<DiskImage> image(
      new DiskImage(std::move(fd), std::move(*layout.layout), wantWrite));
  std::vector<uint8_t> boot(std::min<uint64_t>(fat::kBootFieldsBytes, image->bytes()));
  try {
    image->read(0, boot);
  } catch (const MachineError&) {
    opened.problem = "cannot read its boot sector";
    return opened;
  }
  const fat::GeometryResult geometry = fat::readGeometry(boot, image->bytes());
  if (!geometry.geometry) {
    opened.problem = geometry.problem;
    return opened;
  }
  opened.image = std::move(image);
  return opened;
}

std::span<const disklayout::Extent> DiskImage::covering(uint64_t offset, uint64_t bytes) const {
  const std::vector<disklayout::Extent>& e = layout_.extents;
  // The room left is found by subtracting, since offset + bytes could wrap around for huge values.
  if (bytes == 0 || offset > layout_.volumeBytes || bytes > layout_.volumeBytes - offset) {
    throw MachineError(err::kIoError);
  }
  const auto after = [](uint64_t at, const disklayout::Extent& x) { return at < x.volumeOffset; };
  // Extents start at volume byte 0 without gaps, so the one before the first that starts past
  // offset holds it. With three 1024-byte extents, offset 1500 and 1000 bytes, first is the extent
  // at 1024; the last byte, 2499, lies in the one at 2048, so two are returned.
  const auto first = std::upper_bound(e.begin(), e.end(), offset, after) - 1;
  const auto last = std::upper_bound(e.begin(), e.end(), offset + bytes - 1, after);
  return {&*first, static_cast<size_t>(last - first)};
}

void DiskImage::read(uint64_t offset, std::span<uint8_t> into) {
  if (into.empty()) return;
  for (const disklayout::Extent& x : covering(offset, into.size())) {
    const uint64_t from = std::max(offset, x.volumeOffset);
    const uint64_t to = std::min(offset + into.size(), x.volumeOffset + x.bytes);
    if (!readFully(fd_.get(), x.fileOffset + (from - x.volumeOffset),
                   into.subspan(from - offset, to - from))) {
      throw MachineError(err::kIoError);
    }
  }
}

void DiskImage::write(uint64_t offset, std::span<const uint8_t> from) {
  // The check precedes the one for no bytes, so even an empty write to a read-only image throws.
  if (!writable_) throw MachineError(err::kWriteProtected);
  if (from.empty()) return;
  const std::span<const disklayout::Extent> xs = covering(offset, from.size());
  // The part of extent x that the write touches: volume bytes a .. b.
  const auto touched = [&](const disklayout::Extent& x) {
    return std::pair{std::max(offset, x.volumeOffset),
                     std::min(offset + from.size(), x.volumeOffset + x.bytes)};
  };
  const auto fileOf = [](const disklayout::Extent& x, uint64_t volumeOffset) {
    return x.fileOffset + (volumeOffset - x.volumeOffset);
  };
  if (xs.size() == 1) {
    if (!writeFully(fd_.get(), fileOf(xs[0], offset), from)) throw MachineError(err::kIoError);
    return;
  }
  // Sectors spread among headers (D88): the file range they span, headers included, is read,
  // patched and written back whole, so that the step stays one write.
  uint64_t fileStart = UINT64_MAX, fileEnd = 0;
  // Sectors may lie in the file in another order than in the volume, hence the minimum and
  // maximum. Two 1024-byte sectors with data at file bytes 704 and 1744 span 704 to 2768, or 2064
  // bytes, 16 of them the header between.
  for (const disklayout::Extent& x : xs) {
    const auto [a, b] = touched(x);
    fileStart = std::min(fileStart, fileOf(x, a));
    fileEnd = std::max(fileEnd, fileOf(x, b));
  }
  std::vector<uint8_t> range(fileEnd - fileStart);
  if (!readFully(fd_.get(), fileStart, range)) throw MachineError(err::kIoError);
  for (const disklayout::Extent& x : xs) {
    const auto [a, b] = touched(x);
    std::copy_n(from.begin() + (a - offset), b - a, range.begin() + (fileOf(x, a) - fileStart));
  }
  if (!writeFully(fd_.get(), fileStart, range)) throw MachineError(err::kIoError);
}

void DiskImage::flush() {
  // EINVAL means the file does not support syncing at all, which counts as done.
  if (fdatasync(fd_.get()) != 0 && errno != EINVAL) throw MachineError(err::kIoError);
}

}  // namespace vd
