#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/dos/disk_image.h"
#include "platform/dos/fat_volume.h"
#include "platform/dos/path.h"

namespace vd {

class RecordStore;

// A drive on a disk image: the file system inside it, as the DOS services use it. The image is
// read afresh for every service, so that what another program changed in between is seen.
class ImageDrive : public std::enable_shared_from_this<ImageDrive> {
 public:
  ImageDrive(std::unique_ptr<DiskImage> image, bool readOnly)
      : image_(std::move(image)), readOnly_(readOnly || !image_->writable()) {}

  bool readOnly() const { return readOnly_; }

  // Where a path's components lead, as Location does on a folder.
  struct Place {
    uint32_t dir = fat::kRootCluster;  // the folder that holds the last component
    std::string name;                  // empty when the path names the drive itself
    std::optional<fat::Entry> entry;
    bool isDrive() const { return name.empty(); }
  };
  // A folder on the way that is missing or is a file raises `missingFolderError`.
  Place locate(const std::vector<std::string>& components, int missingFolderError);
  // The same place, its entry looked up again.
  Place locate(const Place& again);

  uint64_t freeBytes();
  uint64_t clusterBytes();
  fat::Geometry geometry();
  disklayout::Container container() const { return image_->container(); }
  std::vector<fat::Entry> entries(uint32_t dir);
  std::vector<uint8_t> read(const fat::Entry& file);
  // Writes the file at `where` whole, replacing the one there (61 on a read-only drive).
  void write(const Place& where, std::span<const uint8_t> bytes);
  void makeDirectory(const Place& where);
  // The bytes of the file at `where` as a record file's, created empty if missing; they go back
  // to the image, replacing the file, when the record file closes.
  std::unique_ptr<RecordStore> recordStore(const Place& where);

 private:
  std::unique_ptr<DiskImage> image_;
  bool readOnly_;
};

}  // namespace vd
