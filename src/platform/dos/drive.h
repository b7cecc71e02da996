#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"
#include "platform/dos/host_folder.h"
#include "platform/dos/path.h"

namespace vd {

class ImageDrive;

// A drive's room: its capacity when one is set, else what its host file system has left.
class DriveRoom {
 public:
  // A room with a handle of the root of its own.
  DriveRoom(doshost::Fd root, std::optional<uint64_t> capacity)
      : owned_(std::move(root)), root_(owned_.get()), capacity_(capacity) {}
  // A room on the root the drive table holds during a hold (see Dos::holdDrives), which outlives
  // every room made during the hold except those files keep (see keptByFile).
  static DriveRoom borrowing(int heldRoot, std::optional<uint64_t> capacity) {
    return DriveRoom(heldRoot, capacity);
  }
  // The room as an open file keeps it beyond the operation that opened it: a handle of the root of
  // its own where a capacity is checked, else none, since only that check reads the root.
  DriveRoom keptByFile() &&;

  // In full: large host file systems are not cut to what 16-bit cluster counts could tell.
  uint64_t freeBytes() const;
  // Raises 68 if replacing `freedBytes` of files by `neededBytes` would go past the capacity.
  void ensure(uint64_t freedBytes, uint64_t neededBytes) const;
  // As ensure, for a file that grows a record at a time: `knownUsed` keeps the drive's used bytes
  // between calls, so that the folder is walked once; it is measured when empty and then counts
  // the growth. The caller empties it when the write fails or the drive changes otherwise.
  void ensure(uint64_t freedBytes, uint64_t neededBytes, std::optional<uint64_t>& knownUsed) const;
  int rootFd() const { return root_; }

 private:
  DriveRoom(int borrowed, std::optional<uint64_t> capacity)
      : root_(borrowed), capacity_(capacity) {}

  doshost::Fd owned_;
  int root_;  // owned_'s, or the held root
  std::optional<uint64_t> capacity_;
};

// Where a path leads: the folder that holds its last component, and that component's entry if
// it exists. Every folder on the way was opened without following links, so the folder lies
// inside the drive's folder.
struct Location {
  DriveRoom room;  // holds the drive's root folder
  bool readOnly = false;
  doshost::Fd dir;   // the folder when it lies below the root; not open for the root itself
  std::string name;  // last component, upper-cased; empty when the path names the drive itself
  std::optional<doshost::Entry> entry;

  bool isDrive() const { return name.empty(); }
  bool inRoot() const { return !dir.valid(); }
  int dirFd() const { return inRoot() ? room.rootFd() : dir.get(); }
};

// Drives A:, B:, C: mapped to host folders or disk images.
class DriveTable {
 public:
  static constexpr char kFirstDrive = 'A';
  static constexpr char kLastDrive = 'C';

  // A disk image is opened here, and stays open (and locked) until the drive is unmapped.
  void map(char letter, DriveConfig config);
  void unmap(char letter);
  // See Dos::holdDrives.
  void hold() { ++holds_; }
  void release();

  // Follows `path` on its drive. A letter other than A-C raises 70, an unmapped drive or one whose
  // folder is missing 62, a malformed name 56, a folder on the way that is missing (or is a file)
  // `missingFolderError`, a link on the way 56. Links are refused everywhere, links inside the
  // drive included, so that no check of where they lead is needed.
  Location locate(std::string_view path, dospath::Wildcards wildcards,
                  int missingFolderError) const;
  Location locate(const dospath::Path& parsed, int missingFolderError) const;
  // The disk image a drive letter is mapped to, or null for a folder; 70 and 62 as locate, 64
  // when the image could not be opened.
  std::shared_ptr<ImageDrive> image(char letter) const;
  // The room of a drive letter (free space query).
  DriveRoom room(char letter) const;

 private:
  struct Drive {
    DriveConfig config;
    bool swept = false;    // stale temporary save files removed
    doshost::Fd heldRoot;  // the folder while the drives are held
    std::shared_ptr<ImageDrive> image;
    bool imageFailed = false;  // mapped to an image that could not be opened
  };

  Drive& drive(char letter) const;
  // The drive's folder, the held one during a hold; on the first use of a writable drive, saves
  // that were killed part-way leave no temporary file behind there.
  DriveRoom openRoom(Drive& drive) const;

  mutable std::array<std::optional<Drive>, kLastDrive - kFirstDrive + 1> drives_;
  int holds_ = 0;
};

}  // namespace vd
