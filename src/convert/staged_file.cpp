/*
 * Creates an empty temporary file next to the target, offers its path for writing and renames it
 * over the target on commit. The constructor settles folder, name and permissions; the destructor
 * deletes the temporary file unless commit succeeded, so an exception in between cleans up by
 * itself.
 */
#include "convert/staged_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "convert/convert_error.h"

namespace vd {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask, as for any new file
const char* const kTemporarySuffix = ".XXXXXX";

mode_t currentUmask() {
  // umask tells the old mask only by setting a new one, so the old one is put back at once.
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// The existing target's permission bits, or a new file's.
mode_t modeFor(const fs::path& target) {
  struct stat st {};
  if (stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  // With a umask of 022 this gives 0644.
  return kNewFileMode & ~currentUmask();
}

}  // namespace

StagedFile::StagedFile(fs::path target) : target_(std::move(target)) {
  fs::path folder = target_.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  if (!fs::is_directory(folder, ec))
    failOn(target_, "the folder " + folder.string() + " does not exist");
  if (fs::is_directory(target_, ec)) failOn(target_, "is a folder");
  // A hidden name beside the target: the rename stays within one file system.
  std::string hidden(1, '.');
  hidden.append(target_.filename().string()).append(kTemporarySuffix);
  std::string pattern = (folder / hidden).string();
  // mkstemp replaces the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) failOn(target_, std::string("cannot be written: ") + std::strerror(errno));
  temporary_ = name.data();
  // mkstemp creates the file for its owner alone, hence the explicit mode. errno is saved because
  // close may change it.
  const int chmodError = fchmod(fd, modeFor(target_)) == 0 ? 0 : errno;
  close(fd);
  if (chmodError != 0) {
    // The destructor does not run for an object whose constructor throws, so the file is removed
    // here.
    fs::remove(temporary_, ec);
    failOn(target_, std::string("cannot be written: ") + std::strerror(chmodError));
  }
}

StagedFile::~StagedFile() {
  if (committed_) return;
  std::error_code ec;
  fs::remove(temporary_, ec);
}

void StagedFile::commit() {
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0)
    failOn(target_, std::string("cannot be written: ") + std::strerror(errno));
  committed_ = true;
}

}  // namespace vd
