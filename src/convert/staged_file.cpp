/*
 * Writes an output to a temporary in the target's folder and renames it into place at the end.
 * Construction does the checks: it opens the folder, examines the existing target and creates the
 * temporary, so a refused target fails before any output is written. The caller then writes, calls
 * finish, and last commit or commitBoth. Checks and creation go through the held folder
 * descriptor, and system errors become messages naming the target, not the temporary.
 */
#include "convert/staged_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "convert/convert_error.h"
#include "host/termination.h"
#include "platform/dos/replacement_journal.h"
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
  // Without AT_SYMLINK_NOFOLLOW the call would describe the file a link points to, and the link
  // test below could not succeed. A missing target is no error: there is simply nothing to keep.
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

// A path such as "out/" has an empty file name. This runs before the folder is opened, because
// later steps use the last component as the name of an entry in it.
void refuseFolderName(const fs::path& target) {
  if (target.filename().empty() || target.filename() == "." || target.filename() == "..")
    failOn(target, "is a folder");
}

}  // namespace

StagedFile::StagedFile(fs::path target) : target_(std::move(target)) {
  refuseFolderName(target_);
  folder_ = target_.parent_path();
  // A bare name such as "X.PNG" has an empty parent, which open would report as a missing folder.
  if (folder_.empty()) folder_ = ".";
  dir_ = doshost::Fd(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir_.valid()) {
    if (errno == ENOENT || errno == ENOTDIR)
      failOn(target_, "the folder " + folder_.string() + " does not exist");
    cannotWrite(target_, errno);
  }
  // The sweep precedes this object's own temporary. The other constructor does not sweep, since
  // the first output's temporary already lies in the folder.
  dostemp::removeStaleHere(dir_.get());
  createTemporary();
}

StagedFile::StagedFile(fs::path target, const StagedFile& first)
    : target_(std::move(target)), folder_(first.folder_) {
  refuseFolderName(target_);
  // The duplicate refers to the very folder the first output opened, even if its path has since
  // been renamed, and each object closes its own descriptor.
  dir_ = doshost::Fd(fcntl(first.dir_.get(), F_DUPFD_CLOEXEC, 0));
  if (!dir_.valid()) cannotWrite(target_, errno);
  createTemporary();
}

void StagedFile::createTemporary() {
  const replacement::OldFile old = oldTarget(dir_.get(), target_);
  if (const int e = temp_.create(dir_.get(), old); e != 0) cannotWrite(target_, e);
}

void StagedFile::write(std::span<const uint8_t> bytes) {
  if (const int e = temp_.writeAll(bytes); e != 0) cannotWrite(target_, e);
}

void StagedFile::finish() {
  if (const int e = temp_.finish(); e != 0) cannotWrite(target_, e);
}

void StagedFile::commit() {
  endIfTerminated();
  if (const int e = temp_.replace(target_.filename().string()); e != 0) cannotWrite(target_, e);
}

void StagedFile::commitBoth(StagedFile& first, StagedFile& second) {
  // The termination handler only notes a signal: from here on, nothing ends the run.
  endIfTerminated();
  const replacement::Move moves[] = {{first.temp_, first.target_.filename().string()},
                                     {second.temp_, second.target_.filename().string()}};
  // Both moves run in the first output's folder, so the second must have been built from the
  // first. The index of the failed move picks the target to name.
  const replacement::Failure failed = replacement::replaceTogether(first.dir_.get(), moves);
  if (failed.error != 0)
    cannotWrite(failed.move == 0 ? first.target_ : second.target_, failed.error);
}

}  // namespace vd
