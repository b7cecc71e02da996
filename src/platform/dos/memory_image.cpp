#include "platform/dos/memory_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/dos/temp_files.h"
#include "platform/error.h"

namespace vd::dosimage {
namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask
constexpr mode_t kPrivateMode = 0600;  // until the old file's mode is given
constexpr mode_t kModeBits = 07777;
constexpr mode_t kGroupBits = 0070;
constexpr int kTempNameAttempts = 100;

// What a replacement keeps of the file it replaces.
struct OldFile {
  bool exists = false;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
};

// Refuses exactly where writing the old file in place would be refused (its mode, an immutable
// flag, a read-only mount), and reads what the new file is to keep.
OldFile writableOldFile(const Location& where) {
  const doshost::Fd fd = doshost::openRegularFile(where.dirFd(), where.entry->hostName, O_WRONLY);
  if (!fd.valid()) doshost::raiseErrno(errno);
  struct stat st {};
  if (fstat(fd.get(), &st) != 0) doshost::raiseErrno(errno);
  return {true, st.st_mode & kModeBits, st.st_uid, st.st_gid};
}

// A new, hidden file beside the target that is removed again unless kept. The leading "." of its
// name hides it from DOS: listings and lookups never see it.
class TempFile {
 public:
  TempFile(int dirFd, mode_t mode) : dirFd_(dirFd) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
      name_ = dostemp::nameFor(counter++);
      fd_ = doshost::Fd(
          openat(dirFd, name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
      if (fd_.valid() || errno != EEXIST) break;
    }
    if (!fd_.valid()) doshost::raiseErrno(errno);
    dostemp::markInUse(fd_.get());
  }

  // The owner first (a change of owner clears set-id bits), then the mode. Where the group cannot
  // be kept, the group's rights go, so that no group gains access it did not have.
  void adopt(const OldFile& old) {
    mode_t mode = old.mode;
    if (fchown(fd_.get(), old.owner, old.group) != 0 &&
        fchown(fd_.get(), static_cast<uid_t>(-1), old.group) != 0) {
      mode &= ~kGroupBits;
    }
    if (fchmod(fd_.get(), mode) != 0) doshost::raiseErrno(errno);
  }
  ~TempFile() {
    if (!kept_) unlinkat(dirFd_, name_.c_str(), 0);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  void writeAll(const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd_.get(), bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) doshost::raiseErrno(errno);
      if (n == 0) throw MachineError(err::kIoError);
      done += static_cast<size_t>(n);
    }
    if (fsync(fd_.get()) != 0) doshost::raiseErrno(errno);
    if (close(fd_.release()) != 0) doshost::raiseErrno(errno);
  }

  void replace(const std::string& target) {
    if (renameat(dirFd_, name_.c_str(), dirFd_, target.c_str()) != 0) doshost::raiseErrno(errno);
    kept_ = true;
  }

 private:
  int dirFd_;
  std::string name_;
  doshost::Fd fd_;
  bool kept_ = false;
};

// A name that is not a plain file cannot be a memory image; a folder is refused as the host
// refuses it (EISDIR), for a load and a save alike.
void checkNotFolderOrLink(const Location& where) {
  if (where.isDrive()) throw MachineError(err::kBadFileName);
  if (!where.entry) return;
  if (where.entry->kind == doshost::EntryKind::kDirectory) {
    throw MachineError(doshost::errorFromErrno(EISDIR));
  }
  if (where.entry->kind == doshost::EntryKind::kOther) throw MachineError(err::kBadFileName);
}

}  // namespace

void save(Location where, std::span<const uint8_t> bytes) {
  checkNotFolderOrLink(where);
  if (where.readOnly) throw MachineError(err::kWriteProtected);
  const OldFile old = where.entry ? writableOldFile(where) : OldFile{};
  std::vector<uint8_t> image(bytes.begin(), bytes.end());
  image.push_back(kEndByte);
  where.room.ensure(where.entry ? where.entry->size : 0, image.size());

  // An existing file keeps its host spelling; a new one gets the upper-case name.
  const std::string target = where.entry ? where.entry->hostName : doshost::hostNameOf(where.name);
  TempFile temp(where.dirFd(), old.exists ? kPrivateMode : kNewFileMode);
  if (old.exists) temp.adopt(old);
  temp.writeAll(image);
  temp.replace(target);
}

void load(const Location& where, std::span<uint8_t> room) {
  checkNotFolderOrLink(where);
  if (!where.entry) throw MachineError(err::kFileNotFound);
  const doshost::Fd fd = doshost::openRegularFile(where.dirFd(), where.entry->hostName, O_RDONLY);
  if (!fd.valid()) doshost::raiseErrno(errno);
  struct stat st {};
  if (fstat(fd.get(), &st) != 0) doshost::raiseErrno(errno);
  const auto size = static_cast<uint64_t>(st.st_size);
  if (size >= kSizeLimit) throw MachineError(err::kIllegalCall);

  std::vector<uint8_t> image(size);
  size_t done = 0;
  while (done < image.size()) {
    const ssize_t n = ::read(fd.get(), image.data() + done, image.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) doshost::raiseErrno(errno);
    if (n == 0) throw MachineError(err::kIoError);  // shorter than it said
    done += static_cast<size_t>(n);
  }
  if (!image.empty() && image.back() == kEndByte) image.pop_back();
  std::copy_n(image.begin(), std::min(image.size(), room.size()), room.begin());
}

}  // namespace vd::dosimage
