#include "platform/dos/replacement_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/temp_files.h"

namespace vd::replacement {
namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask
constexpr mode_t kPrivateMode = 0600;  // until the old file's mode is given
constexpr mode_t kModeBits = 07777;
constexpr mode_t kGroupBits = 0070;
constexpr int kTempNameAttempts = 100;

}  // namespace

OldFile oldFileOf(const struct stat& status) {
  return {true, status.st_mode & kModeBits, status.st_uid, status.st_gid};
}

TempFile::~TempFile() {
  if (!kept_ && !name_.empty()) unlinkat(dirFd_, name_.c_str(), 0);
}

int TempFile::create(int dirFd, const OldFile& old) {
  dirFd_ = dirFd;
  static unsigned counter = 0;
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    std::string name = dostemp::nameFor(counter++);
    fd_ = doshost::Fd(openat(dirFd, name.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             old.exists ? kPrivateMode : kNewFileMode));
    if (fd_.valid()) {
      name_ = std::move(name);
      break;
    }
    if (errno != EEXIST) return errno;
  }
  if (!fd_.valid()) return EEXIST;
  dostemp::markInUse(fd_.get());
  if (!old.exists) return 0;
  // The owner first (a change of owner clears set-id bits), then the mode. Where the group cannot
  // be kept, the group's rights go, so that no group gains access it did not have.
  mode_t mode = old.mode;
  if (fchown(fd_.get(), old.owner, old.group) != 0 &&
      fchown(fd_.get(), static_cast<uid_t>(-1), old.group) != 0) {
    mode &= ~kGroupBits;
  }
  return fchmod(fd_.get(), mode) == 0 ? 0 : errno;
}

int TempFile::writeAll(std::span<const uint8_t> bytes) {
  return doshost::writeAll(fd_.get(), bytes);
}

int TempFile::finish() {
  if (fsync(fd_.get()) != 0) return errno;
  if (close(fd_.release()) != 0) return errno;
  return 0;
}

int TempFile::replace(const std::string& target) {
  if (renameat(dirFd_, name_.c_str(), dirFd_, target.c_str()) != 0) return errno;
  kept_ = true;
  // The new name lasts as the folder's entries do.
  return fsync(dirFd_) == 0 ? 0 : errno;
}

}  // namespace vd::replacement
