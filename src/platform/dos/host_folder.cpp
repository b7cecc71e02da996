/*
 * Presents a host folder to DOS by listing, looking up, opening and measuring what lies under an
 * open folder descriptor. Names go through dosNameOf on the way in and hostNameOf on the way out,
 * and an Entry carries both, so that callers open by the host spelling that was found. Failures
 * leave in three ways: the transfer functions return an errno, openFolder and openRegularFile
 * return an invalid Fd with errno set, and the others that raise do so through raiseErrno and the
 * errno table. Folder scans share the position of the descriptor they are given, so two of them
 * must not be interleaved on one descriptor.
 */
#include "platform/dos/host_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/dos/path.h"
#include "platform/dos/temp_files.h"
#include "platform/error.h"
#include "platform/sjis.h"

namespace vd::doshost {
namespace {

constexpr char kHiddenMark = '.';

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};
using DirStream = std::unique_ptr<DIR, DirCloser>;

// A stream over a folder's names that leaves `dirFd` itself open and unmoved.
DirStream openStream(int dirFd) {
  // The stream takes over the descriptor it is built on and closedir closes it, so it gets a copy
  // and the caller keeps its own.
  const int copy = fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) raiseErrno(errno);
  DIR* dir = fdopendir(copy);
  if (dir == nullptr) {
    // When fdopendir fails the copy is still ours to close, and close may overwrite errno, so the
    // cause is saved first.
    const int e = errno;
    close(copy);
    raiseErrno(e);
  }
  // A duplicated descriptor shares its position with the original, so an earlier scan through
  // `dirFd` may have left it at the end; without the rewind this scan would then find no names.
  rewinddir(dir);
  return DirStream(dir);
}

bool isDotEntry(std::string_view name) { return name == "." || name == ".."; }

std::optional<Entry> statEntry(int dirFd, const std::string& hostName, std::string dosName) {
  struct stat st {};
  // A link is described as itself, not its target, and so stays kOther with size 0. Any failure
  // counts as no entry, which also covers a name deleted since it was listed.
  if (fstatat(dirFd, hostName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  Entry entry{hostName, std::move(dosName), EntryKind::kOther, 0};
  if (S_ISREG(st.st_mode)) {
    entry.kind = EntryKind::kFile;
    entry.size = static_cast<uint64_t>(st.st_size);
  } else if (S_ISDIR(st.st_mode)) {
    entry.kind = EntryKind::kDirectory;
  }
  return entry;
}

}  // namespace

// A folder where a file is expected (EISDIR) is refused as DOS refuses it: access denied.
constexpr ErrnoRow kErrnoTable[] = {
    {ENOENT, err::kFileNotFound},
    {ENOTDIR, err::kFileNotFound},
    {EACCES, err::kWriteProtected},
    {EPERM, err::kWriteProtected},
    {EROFS, err::kWriteProtected},
    {EISDIR, err::kWriteProtected},
    {ETXTBSY, err::kWriteProtected},
    {ENOSPC, err::kDiskFull},
    {EDQUOT, err::kDiskFull},
    {EFBIG, err::kDiskFull},
    {ENAMETOOLONG, err::kBadFileName},
    {ELOOP, err::kBadFileName},
    {EBADF, err::kBadFileName},
    {EEXIST, err::kFileExists},
    {EMFILE, err::kBadFileNumber},
    {ENFILE, err::kBadFileNumber},
    {ENXIO, err::kNotReady},
    {ENODEV, err::kNotReady},
    {ENOMEDIUM, err::kNotReady},
    {EINVAL, err::kBadParameter},
    {EIO, err::kIoError},
};

std::span<const ErrnoRow> errnoTable() { return kErrnoTable; }

Fd::~Fd() {
  if (fd_ >= 0) close(fd_);
}

// The descriptor held before is closed first; the self-assignment test keeps a move onto itself
// from closing the descriptor it should keep.
Fd& Fd::operator=(Fd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.release();
  }
  return *this;
}

int Fd::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

namespace {

// Calls `move(done)`, which moves bytes from `done` on, until all `total` are moved.
template <typename Move>
int moveAll(size_t total, Move move) {
  // With `total` 10 and calls that move 4 and then 6 bytes, `done` goes 0, 4, 10. A `total` of 0
  // succeeds without a call.
  size_t done = 0;
  while (done < total) {
    const ssize_t n = move(done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // A call that moves nothing would repeat forever, so it ends the loop as an error; for a read
    // it means the file ended early.
    if (n == 0) return EIO;
    done += static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace

int readAll(int fd, std::span<uint8_t> into) {
  return moveAll(into.size(),
                 [&](size_t done) { return ::read(fd, into.data() + done, into.size() - done); });
}
int writeAll(int fd, std::span<const uint8_t> from) {
  return moveAll(from.size(),
                 [&](size_t done) { return ::write(fd, from.data() + done, from.size() - done); });
}
int readAllAt(int fd, uint64_t offset, std::span<uint8_t> into) {
  return moveAll(into.size(), [&](size_t done) {
    return ::pread(fd, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
  });
}
int writeAllAt(int fd, uint64_t offset, std::span<const uint8_t> from) {
  return moveAll(from.size(), [&](size_t done) {
    return ::pwrite(fd, from.data() + done, from.size() - done, static_cast<off_t>(offset + done));
  });
}

int errorFromErrno(int e) {
  for (const ErrnoRow& row : kErrnoTable) {
    if (row.host == e) return row.machine;
  }
  return err::kIoError;
}

void raiseErrno(int e) { throw MachineError(errorFromErrno(e)); }

std::string hostNameOf(std::string_view dosComponent) { return sjis::toUtf8(dosComponent); }

std::optional<std::string> dosNameOf(std::string_view hostName) {
  if (hostName.empty() || hostName.front() == kHiddenMark) return std::nullopt;
  const std::string sjisName = sjis::fromUtf8(hostName);
  // Converting back must give the same bytes, otherwise the DOS name would not lead back to this
  // file. The test comes before upper-casing, so "readme.txt" passes and becomes "README.TXT".
  if (sjis::toUtf8(sjisName) != hostName) return std::nullopt;
  if (!dospath::isValidComponent(sjisName, dospath::Wildcards::kRefused)) return std::nullopt;
  std::string dosName = dospath::upperAscii(sjisName);
  if (dosName.back() == '.') return std::nullopt;  // "NAME." is not a name of its own
  return dosName;
}

std::vector<Entry> readEntries(int dirFd) {
  std::vector<Entry> entries;
  const DirStream dir = openStream(dirFd);
  while (const dirent* d = readdir(dir.get())) {
    const std::string hostName = d->d_name;
    if (isDotEntry(hostName)) continue;
    std::optional<std::string> dosName = dosNameOf(hostName);
    if (!dosName) continue;
    if (std::optional<Entry> entry = statEntry(dirFd, hostName, std::move(*dosName))) {
      entries.push_back(std::move(*entry));
    }
  }
  // Several host spellings of one DOS name: the one findEntry reaches stays, the others are
  // out of DOS's sight.
  const auto rank = [](const Entry& e) { return e.hostName != hostNameOf(e.dosName); };
  // Sorting by DOS name first makes duplicates adjacent, as std::unique needs, and it keeps the
  // first of each run. "README.TXT" ranks 0 and so beats "Readme.txt" and "readme.txt"; without
  // it, byte order picks "Readme.txt".
  std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    if (a.dosName != b.dosName) return a.dosName < b.dosName;
    if (rank(a) != rank(b)) return rank(a) < rank(b);
    return a.hostName < b.hostName;
  });
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const Entry& a, const Entry& b) { return a.dosName == b.dosName; }),
                entries.end());
  return entries;
}

std::optional<Entry> findEntry(int dirFd, std::string_view dosName) {
  const std::string exact = hostNameOf(dosName);
  // The upper-case spelling costs one stat; only when it is absent is the whole folder read to
  // find another spelling. This path does not check the name, so `dosName` must already be a valid
  // component.
  if (std::optional<Entry> entry = statEntry(dirFd, exact, std::string(dosName))) return entry;
  for (Entry& entry : readEntries(dirFd)) {
    if (entry.dosName == dosName) return std::move(entry);
  }
  return std::nullopt;
}

Fd openFolder(const std::filesystem::path& folder) {
  // Unlike openSubfolder this does not raise, so the caller must test valid().
  return Fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

Fd openSubfolder(int dirFd, const std::string& hostName) {
  Fd fd(openat(dirFd, hostName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) raiseErrno(errno);
  return fd;
}

Fd openRegularFile(int dirFd, const std::string& hostName, int flags, struct stat* status) {
  // O_NONBLOCK keeps the open from waiting, as it would on a pipe that has no writer.
  Fd fd(openat(dirFd, hostName.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return fd;
  struct stat own {};
  struct stat& st = status ? *status : own;
  // The check is made on the opened descriptor rather than the name, so the file cannot be swapped
  // between check and use. `status` is filled even when the file is then refused.
  if (fstat(fd.get(), &st) != 0) return Fd();
  if (!S_ISREG(st.st_mode)) {
    errno = ELOOP;  // replaced by something else since it was looked up
    return Fd();
  }
  return fd;  // O_NONBLOCK means nothing to a regular file
}

// Adds file lengths as they are, not rounded up to blocks. Names that DOS cannot see still count,
// and entries that cannot be examined or subfolders that cannot be opened add nothing. Each level
// of nesting holds further descriptors open until its scan ends.
uint64_t usedBytes(int dirFd) {
  uint64_t total = 0;
  const DirStream dir = openStream(dirFd);
  while (const dirent* d = readdir(dir.get())) {
    if (isDotEntry(d->d_name) || dostemp::isTempName(d->d_name)) continue;  // not the drive's
    struct stat st {};
    if (fstatat(dirFd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(st.st_mode)) {
      total += static_cast<uint64_t>(st.st_size);
    } else if (S_ISDIR(st.st_mode)) {
      const Fd sub(openat(dirFd, d->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (sub.valid()) total += usedBytes(sub.get());
    }
  }
  return total;
}

uint64_t hostFreeBytes(int dirFd) {
  struct statvfs vfs {};
  if (fstatvfs(dirFd, &vfs) != 0) raiseErrno(errno);
  // f_bavail counts the blocks open to unprivileged users, in units of f_frsize: 1000 blocks of
  // 4096 give 4096000 bytes. The cast makes the product 64 bits wide.
  return static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
}

}  // namespace vd::doshost
