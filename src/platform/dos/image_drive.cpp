#include "platform/dos/image_drive.h"

#include <cerrno>
#include <cstring>

#include "platform/dos/record_file.h"
#include "platform/error.h"

namespace vd {
namespace {

// A file of a disk image held in memory while it is open as a record file. Record writes change
// only the copy; the copy replaces the file on the image when the file closes, so that the old
// file stays whole until the new one is, and once more when a write finds the disk full, so
// that the image keeps the records written before it, as a folder would.
class ImageFileStore final : public RecordStore {
 public:
  ImageFileStore(std::shared_ptr<ImageDrive> drive, ImageDrive::Place where,
                 std::vector<uint8_t> bytes)
      : drive_(std::move(drive)), where_(std::move(where)), bytes_(std::move(bytes)) {}
  ~ImageFileStore() override {
    // A file left open when the program ends is closed as DOS would close it.
    try {
      finish();
    } catch (const MachineError&) {
    }
  }
  ImageFileStore(const ImageFileStore&) = delete;
  ImageFileStore& operator=(const ImageFileStore&) = delete;

  uint64_t size() const override { return bytes_.size(); }
  ssize_t readAt(uint8_t* into, size_t bytes, uint64_t offset) override {
    if (offset >= bytes_.size()) return 0;
    const size_t n = std::min<uint64_t>(bytes, bytes_.size() - offset);
    std::memcpy(into, bytes_.data() + offset, n);
    return static_cast<ssize_t>(n);
  }
  ssize_t writeAt(const uint8_t* from, size_t bytes, uint64_t offset) override {
    if (offset + bytes > bytes_.size()) bytes_.resize(offset + bytes, 0);
    std::memcpy(bytes_.data() + offset, from, bytes);
    dirty_ = true;
    return static_cast<ssize_t>(bytes);
  }
  bool truncate(uint64_t bytes) override {
    bytes_.resize(bytes);
    return true;
  }
  // The new copy is written beside the old file, so the whole of it must fit in the free room.
  void ensure(uint64_t, uint64_t after, std::optional<uint64_t>&) override {
    const uint64_t clusterBytes = drive_->clusterBytes();
    const uint64_t needed =
        (std::max<uint64_t>(after, bytes_.size()) + clusterBytes - 1) / clusterBytes * clusterBytes;
    if (needed <= drive_->freeBytes()) return;
    finish();
    throw MachineError(err::kDiskFull);
  }
  bool sameFile(const RecordStore& other) const override {
    const auto* image = dynamic_cast<const ImageFileStore*>(&other);
    return image != nullptr && image->drive_ == drive_ && image->where_.dir == where_.dir &&
           image->where_.name == where_.name;
  }
  // A copy that could not be put down is given up: the image keeps the old file, and the failure
  // is told once.
  void finish() override {
    if (!dirty_) return;
    dirty_ = false;
    drive_->write(drive_->locate(where_), bytes_);
  }

 private:
  std::shared_ptr<ImageDrive> drive_;
  ImageDrive::Place where_;
  std::vector<uint8_t> bytes_;
  bool dirty_ = false;
};

}  // namespace

ImageDrive::Place ImageDrive::locate(const std::vector<std::string>& components,
                                     int missingFolderError) {
  const fat::Volume volume(*image_);
  Place where;
  for (size_t i = 0; i + 1 < components.size(); ++i) {
    const std::optional<fat::Entry> folder = volume.find(where.dir, components[i]);
    if (!folder || !folder->isDirectory()) throw MachineError(missingFolderError);
    if (folder->firstCluster == fat::kRootCluster) throw MachineError(err::kIoError);
    where.dir = folder->firstCluster;
  }
  if (!components.empty()) {
    where.name = components.back();
    if (!dospath::hasWildcards(where.name)) where.entry = volume.find(where.dir, where.name);
  }
  return where;
}

ImageDrive::Place ImageDrive::locate(const Place& again) {
  Place where = again;
  where.entry = fat::Volume(*image_).find(where.dir, where.name);
  return where;
}

uint64_t ImageDrive::freeBytes() { return fat::Volume(*image_).freeBytes(); }

uint64_t ImageDrive::clusterBytes() { return geometry().clusterBytes(); }

fat::Geometry ImageDrive::geometry() { return fat::Volume(*image_).geometry(); }

std::vector<fat::Entry> ImageDrive::entries(uint32_t dir) {
  return fat::Volume(*image_).entries(dir);
}

std::vector<uint8_t> ImageDrive::read(const fat::Entry& file) {
  return fat::Volume(*image_).read(file);
}

void ImageDrive::write(const Place& where, std::span<const uint8_t> bytes) {
  if (readOnly_) throw MachineError(err::kWriteProtected);
  fat::Volume(*image_).write(where.dir, where.name, where.entry, bytes);
}

void ImageDrive::makeDirectory(const Place& where) {
  if (readOnly_) throw MachineError(err::kWriteProtected);
  fat::Volume(*image_).makeDirectory(where.dir, where.name);
}

std::unique_ptr<RecordStore> ImageDrive::recordStore(const Place& where) {
  std::vector<uint8_t> bytes;
  if (where.entry) {
    bytes = read(*where.entry);
  } else {
    write(where, {});  // opening a missing file makes it, as on a folder
  }
  Place kept = where;
  kept.entry.reset();
  return std::make_unique<ImageFileStore>(shared_from_this(), std::move(kept), std::move(bytes));
}

}  // namespace vd
