/*
 * Maps drive letters to host folders or disk images, and turns a DOS path into an open folder
 * handle plus the entry found there. A lookup goes from the letter to its table slot, then to a
 * room on the drive's root, then down the path one folder at a time. The table's slots are mutable
 * because const lookups still record the sweep of stale files and the root kept during a hold.
 * Rooms either own their root handle or borrow the held one, so how long a room may live depends
 * on where it came from.
 */
#include "platform/dos/drive.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/disk_image.h"
#include "platform/dos/image_drive.h"
#include "platform/dos/temp_files.h"
#include "platform/error.h"

namespace vd {

// Files put in the folder from outside may exceed the capacity, so the result stops at 0 instead
// of wrapping round.
uint64_t DriveRoom::freeBytes() const {
  if (!capacity_) return doshost::hostFreeBytes(root_);
  const uint64_t used = doshost::usedBytes(root_);
  return used < *capacity_ ? *capacity_ - used : 0;
}

// A borrowed root is closed when the hold ends, so a file that still has a capacity to check needs
// its own duplicate.
DriveRoom DriveRoom::keptByFile() && {
  if (!capacity_) return DriveRoom(doshost::Fd(), std::nullopt);
  if (owned_.valid()) return std::move(*this);
  doshost::Fd copy(fcntl(root_, F_DUPFD_CLOEXEC, 0));
  if (!copy.valid()) doshost::raiseErrno(errno);
  return DriveRoom(std::move(copy), capacity_);
}

void DriveRoom::ensure(uint64_t freedBytes, uint64_t neededBytes) const {
  std::optional<uint64_t> used;
  ensure(freedBytes, neededBytes, used);
}

void DriveRoom::ensure(uint64_t freedBytes, uint64_t neededBytes,
                       std::optional<uint64_t>& knownUsed) const {
  // A write that does not grow the total passes even on a drive already over its capacity.
  if (!capacity_ || neededBytes <= freedBytes) return;
  if (!knownUsed) knownUsed = doshost::usedBytes(root_);
  // With 1000 bytes used, 256 freed and 512 needed, this gives 1256. The min keeps the unsigned
  // subtraction from going below zero.
  const uint64_t after = *knownUsed - std::min(*knownUsed, freedBytes) + neededBytes;
  if (after > *capacity_) throw MachineError(err::kDiskFull);
  knownUsed = after;
}

void DriveTable::map(char letter, DriveConfig config) {
  const char l = dospath::upperAscii(std::string(1, letter))[0];
  if (l < kFirstDrive || l > kLastDrive) throw MachineError(err::kNoSuchDrive);
  Drive drive{std::move(config), false, {}, {}, false};
  if (isDiskImagePath(drive.config.folder)) {
    DiskImage::Opened opened =
        DiskImage::open(drive.config.folder, drive.config.disk, !drive.config.readOnly);
    if (opened.image) {
      drive.image = std::make_shared<ImageDrive>(std::move(opened.image), drive.config.readOnly);
    } else {
      drive.imageFailed = true;
    }
  }
  // The slot is replaced only once the new drive is complete, so an exception above leaves the
  // earlier mapping in place.
  drives_[l - kFirstDrive] = std::move(drive);
}

std::shared_ptr<ImageDrive> DriveTable::image(char letter) const {
  const Drive& d = drive(letter);
  if (d.imageFailed) throw MachineError(err::kIoError);
  return d.image;
}

void DriveTable::unmap(char letter) {
  const char l = dospath::upperAscii(std::string(1, letter))[0];
  if (l >= kFirstDrive && l <= kLastDrive) drives_[l - kFirstDrive].reset();
}

// The letter is compared as given, without upper-casing, so callers pass 'A' to 'C'.
DriveTable::Drive& DriveTable::drive(char letter) const {
  if (letter < kFirstDrive || letter > kLastDrive) throw MachineError(err::kNoSuchDrive);
  std::optional<Drive>& drive = drives_[letter - kFirstDrive];
  if (!drive) throw MachineError(err::kNotReady);
  return *drive;
}

void DriveTable::release() {
  // A release without a matching hold is ignored, and only the last of nested releases closes the
  // roots.
  if (holds_ > 0 && --holds_ == 0) {
    for (std::optional<Drive>& drive : drives_) {
      if (drive) drive->heldRoot = doshost::Fd();
    }
  }
}

DriveRoom DriveTable::openRoom(Drive& drive) const {
  const std::optional<uint64_t> capacity = drive.config.capacity;
  if (drive.heldRoot.valid()) return DriveRoom::borrowing(drive.heldRoot.get(), capacity);
  doshost::Fd root = doshost::openFolder(drive.config.folder);
  if (!root.valid()) throw MachineError(err::kNotReady);
  if (!drive.swept && !drive.config.readOnly) {
    dostemp::removeStale(root.get());
    drive.swept = true;
  }
  // Outside a hold the room takes the handle with it; during one the table keeps the handle and
  // later calls borrow it.
  if (holds_ == 0) return DriveRoom(std::move(root), capacity);
  drive.heldRoot = std::move(root);
  return DriveRoom::borrowing(drive.heldRoot.get(), capacity);
}

DriveRoom DriveTable::room(char letter) const { return openRoom(drive(letter)); }

Location DriveTable::locate(std::string_view path, dospath::Wildcards wildcards,
                            int missingFolderError) const {
  return locate(dospath::parse(path, wildcards), missingFolderError);
}

Location DriveTable::locate(const dospath::Path& parsed, int missingFolderError) const {
  Drive& d = drive(parsed.drive);
  Location where{openRoom(d), d.config.readOnly, {}, {}, {}};
  const std::vector<std::string>& parts = parsed.components;
  // The last component is left out: for "A:\WORK\PIC1.p16" only WORK is opened here.
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::optional<doshost::Entry> folder = doshost::findEntry(where.dirFd(), parts[i]);
    if (!folder || folder->kind == doshost::EntryKind::kFile) {
      throw MachineError(missingFolderError);
    }
    if (folder->kind != doshost::EntryKind::kDirectory) throw MachineError(err::kBadFileName);
    where.dir = doshost::openSubfolder(where.dirFd(), folder->hostName);
  }
  if (!parts.empty()) {
    where.name = parts.back();
    // A pattern names no single entry, so the entry stays empty and the caller does the matching.
    if (!dospath::hasWildcards(where.name)) {
      where.entry = doshost::findEntry(where.dirFd(), where.name);
    }
  }
  return where;
}

}  // namespace vd
