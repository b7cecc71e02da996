/*
 * Gives a conversion's input one read(), whether the bytes come from a disk image, a regular file
 * or a pipe. The constructor settles which it is, and read() and readUpTo() follow that choice.
 * System errors are turned into failures that name the path.
 */
#include "convert/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "convert/convert_error.h"
#include "convert/image_paths.h"
#include "host/termination.h"

namespace vd {
namespace {

[[noreturn]] void failReading(const std::filesystem::path& file, int error) {
  failOn(file, std::string("cannot be read: ") + std::strerror(error));
}

// What a path that is not a regular file or a pipe is, for the refusal.
const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
  if (S_ISSOCK(mode)) return "is a socket, not a file";
  return "is not a regular file";
}

}  // namespace

InputFile::InputFile(const std::filesystem::path& file) : path_(file) {
  if (imagepath::of(file)) {
    inImage_ = imagepath::read(file);
    size_ = inImage_->size();
    return;
  }
  // Without O_NONBLOCK, opening a FIFO would wait for a writer that may never come.
  fd_ = doshost::Fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd_.valid()) failReading(file, errno);
  // Asked of the open descriptor rather than the path, so the kind tested is that of the very file
  // that will be read.
  struct stat st {};
  if (fstat(fd_.get(), &st) != 0) failReading(file, errno);
  if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) failOn(file, kindOf(st.st_mode));
  stream_ = S_ISFIFO(st.st_mode);
  size_ = stream_ ? 0 : static_cast<uint64_t>(st.st_size);
}

size_t InputFile::read(uint8_t* to, size_t n) {
  if (inImage_) {
    // Once all is handed out this is 0, the same sign of the end as ::read gives.
    const size_t got = std::min(n, inImage_->size() - inImageRead_);
    std::copy_n(inImage_->data() + inImageRead_, got, to);
    inImageRead_ += got;
    return got;
  }
  for (;;) {
    // The descriptor does not block, so the wait happens here; a read that still finds nothing
    // (EAGAIN) comes back round to it.
    if (stream_) awaitReadable(fd_.get());
    const ssize_t got = ::read(fd_.get(), to, n);
    if (got >= 0) return static_cast<size_t>(got);
    if (errno == EISDIR) failOn(path_, "is a folder");
    if (errno != EINTR && errno != EAGAIN) failReading(path_, errno);
  }
}

std::vector<uint8_t> InputFile::readUpTo(size_t limit, bool* more) {
  std::vector<uint8_t> bytes(stream_ ? 0 : std::min<uint64_t>(size_, limit));
  size_t done = 0;
  for (;;) {
    // A stream starts with no buffer and grows to 4096, 8192 and so on up to `limit`. A regular
    // file starts at its known size, and growing past that lets the next read confirm the end.
    if (done == bytes.size()) {
      if (done == limit) break;
      bytes.resize(std::min(limit, std::max<size_t>(2 * done, 4096)));
    }
    const size_t got = read(bytes.data() + done, bytes.size() - done);
    if (got == 0) break;
    done += got;
  }
  bytes.resize(done);
  // The test takes one byte beyond `limit` from the input, so a later read() would start after it.
  if (more) {
    uint8_t next = 0;
    *more = done == limit && read(&next, 1) == 1;
  }
  return bytes;
}

std::optional<FileIdentity> identityOf(const std::filesystem::path& file) {
  // Two files inside one image therefore count as the same file.
  if (const std::optional<imagepath::ImagePath> inside = imagepath::of(file)) {
    return identityOf(inside->image);
  }
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino};
}

}  // namespace vd
