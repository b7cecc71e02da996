/*
 * Stores a memory image as a host file with one end byte after it, and reads such a file back into
 * the caller's memory. Saving writes a hidden temporary file in the target's own folder and
 * renames it over the target only once every byte is written and synced, so a failure before that
 * leaves the old file whole. Loading collects the whole file in a buffer first, so an error leaves
 * the caller's memory untouched.
 */
#include "platform/dos_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/error.h"

namespace vd::dosimage {
namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask
constexpr int kTempNameAttempts = 100;
// The leading "." hides the file from DOS: listings and lookups never see it.
constexpr std::string_view kTempPrefix = ".vd-save-";

// A new, hidden file beside the target that is removed again unless kept.
class TempFile {
 public:
  explicit TempFile(int dirFd) : dirFd_(dirFd) {
    static unsigned counter = 0;
    // O_EXCL refuses a name that already exists, such as one left by an earlier process with the
    // same id; only then is the next number tried.
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
      name_ = std::string(kTempPrefix) + std::to_string(getpid()) + "-" + std::to_string(counter++);
      fd_ = doshost::Fd(openat(dirFd, name_.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode));
      if (fd_.valid() || errno != EEXIST) break;
    }
    // Throwing from the constructor skips the destructor, so no file is unlinked that this object
    // did not create.
    if (!fd_.valid()) doshost::raiseErrno(errno);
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
    // The data must reach the disk before the rename, or a crash could leave the target name on an
    // incomplete file.
    if (fsync(fd_.get()) != 0) doshost::raiseErrno(errno);
    // release() gives up ownership first, so that fd_ does not close the descriptor a second time.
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

// A name that is not a plain file cannot be a memory image.
void checkNotFolderOrLink(const Location& where, int folderError) {
  if (where.isDrive()) throw MachineError(err::kBadFileName);
  // A missing file passes here: save creates it, while load raises its own error.
  if (!where.entry) return;
  if (where.entry->kind == doshost::EntryKind::kDirectory) throw MachineError(folderError);
  if (where.entry->kind == doshost::EntryKind::kOther) throw MachineError(err::kBadFileName);
}

}  // namespace

void save(Location where, std::span<const uint8_t> bytes) {
  checkNotFolderOrLink(where, err::kWriteProtected);  // DOS: access denied
  if (where.readOnly) throw MachineError(err::kWriteProtected);
  std::vector<uint8_t> image(bytes.begin(), bytes.end());
  image.push_back(kEndByte);
  where.room.ensure(where.entry ? where.entry->size : 0, image.size());

  // An existing file keeps its host spelling; a new one gets the upper-case name.
  const std::string target = where.entry ? where.entry->hostName : doshost::hostNameOf(where.name);
  TempFile temp(where.dir.get());
  temp.writeAll(image);
  temp.replace(target);
}

void load(const Location& where, std::span<uint8_t> room) {
  checkNotFolderOrLink(where, err::kFileNotFound);
  if (!where.entry) throw MachineError(err::kFileNotFound);
  const doshost::Fd fd = doshost::openRegularFile(where.dir.get(), where.entry->hostName, O_RDONLY);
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
  // Only one end byte is removed, so an image that itself ends in that byte survives: 3 bytes
  // saved make a file of 4 and load as 3.
  if (!image.empty() && image.back() == kEndByte) image.pop_back();
  // Bytes that do not fit in room are dropped; a shorter image leaves the rest of room as it was.
  std::copy_n(image.begin(), std::min(image.size(), room.size()), room.begin());
}

}  // namespace vd::dosimage
