#include "convert/staged_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "convert/convert_error.h"
#include "host/termination.h"
#include "platform/dos/temp_files.h"

namespace vd {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void cannotWrite(const fs::path& target, int error) {
  failOn(target, std::string("cannot be written: ") + std::strerror(error));
}

// What the existing target is to keep, refusing a target that is not a file one may write.
replacement::OldFile oldTarget(int dirFd, const fs::path& target) {
  const std::string name = target.filename().string();
  struct stat st {};
  if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return {};
    cannotWrite(target, errno);
  }
  if (S_ISLNK(st.st_mode)) failOn(target, "is a symbolic link; give the file it points to");
  if (S_ISDIR(st.st_mode)) failOn(target, "is a folder");
  if (!S_ISREG(st.st_mode)) failOn(target, "is not a regular file");
  // Refused exactly where writing it in place would be: its mode, a read-only file system.
  const doshost::Fd fd = doshost::openRegularFile(dirFd, name, O_WRONLY, &st);
  if (!fd.valid()) cannotWrite(target, errno);
  return replacement::oldFileOf(st);
}

}  // namespace

StagedFile::StagedFile(fs::path target) : target_(std::move(target)) {
  folder_ = target_.parent_path();
  if (folder_.empty()) folder_ = ".";
  if (target_.filename().empty() || target_.filename() == "." || target_.filename() == "..")
    failOn(target_, "is a folder");
  dir_ = doshost::Fd(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir_.valid()) {
    if (errno == ENOENT || errno == ENOTDIR)
      failOn(target_, "the folder " + folder_.string() + " does not exist");
    cannotWrite(target_, errno);
  }
  const replacement::OldFile old = oldTarget(dir_.get(), target_);
  dostemp::removeStaleHere(dir_.get());
  if (const int e = temp_.create(dir_.get(), old); e != 0) cannotWrite(target_, e);
}

void StagedFile::write(std::span<const uint8_t> bytes) {
  if (const int e = temp_.writeAll(bytes); e != 0) cannotWrite(target_, e);
}

void StagedFile::finish() {
  if (const int e = temp_.finish(); e != 0) cannotWrite(target_, e);
}

void StagedFile::rename() {
  if (const int e = temp_.replace(target_.filename().string()); e != 0) cannotWrite(target_, e);
}

void StagedFile::commit() {
  endIfTerminated();
  rename();
}

void StagedFile::commitBoth(StagedFile& first, StagedFile& second) {
  // The termination handler only notes a signal, so nothing ends the run between the renames.
  endIfTerminated();
  first.rename();
  second.rename();
}

}  // namespace vd
