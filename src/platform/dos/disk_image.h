#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/dos/disk_layout.h"
#include "platform/dos/fat_volume.h"
#include "platform/dos/host_folder.h"

namespace vd {

// A disk image file opened as the sectors of one of its disks. A writable image is locked
// (flock) for as long as it is open, so that a second program refuses to write to it; each
// write is one pwrite, so that a process killed at any point leaves each step whole or undone.
class DiskImage final : public fat::Sectors {
 public:
  struct Opened {
    std::unique_ptr<DiskImage> image;
    std::string problem;           // what is wrong, when there is no image
    bool lockedElsewhere = false;  // opened read-only because another program writes to it
  };
  // Opens disk `disk` (1 the first) of the image at `path` and checks its FAT file system;
  // `wantWrite` asks for it writable, which a D88 write-protect flag or a lock held elsewhere
  // refuses.
  static Opened open(const std::filesystem::path& path, int disk, bool wantWrite);

  bool writable() const { return writable_; }
  disklayout::Container container() const { return layout_.container; }

  uint64_t bytes() const override { return layout_.volumeBytes; }
  void read(uint64_t offset, std::span<uint8_t> into) override;
  void write(uint64_t offset, std::span<const uint8_t> from) override;
  void flush() override;

 private:
  DiskImage(doshost::Fd fd, disklayout::Layout layout, bool writable)
      : fd_(std::move(fd)), layout_(std::move(layout)), writable_(writable) {}
  // The extents that cover volume bytes offset .. offset + bytes; 64 past the disk's end.
  std::span<const disklayout::Extent> covering(uint64_t offset, uint64_t bytes) const;

  doshost::Fd fd_;
  disklayout::Layout layout_;
  bool writable_;
};

// Whether `path` names a disk image rather than a folder: a regular file (links followed).
bool isDiskImagePath(const std::filesystem::path& path);

// A disk of an image file: "IMAGE" (its first disk) or "IMAGE@N" (its Nth, 1-999), when IMAGE is
// a regular file; nothing otherwise, so that a folder whose name ends "@2" stays a folder.
struct ImageDisk {
  std::filesystem::path image;
  int disk = 1;
};
std::optional<ImageDisk> imageDiskOf(const std::filesystem::path& path);

}  // namespace vd
