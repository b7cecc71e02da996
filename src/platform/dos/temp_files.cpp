#include "platform/dos/temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <optional>

#include "platform/dos/host_folder.h"

namespace vd::dostemp {
namespace {

constexpr std::string_view kPrefix = ".vd-save-";
constexpr char kSeparator = '-';

bool allDigits(std::string_view t) {
  if (t.empty()) return false;
  for (char c : t) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The process id in a temporary name, or nothing for any other name.
std::optional<pid_t> ownerOf(std::string_view hostName) {
  if (!hostName.starts_with(kPrefix)) return std::nullopt;
  hostName.remove_prefix(kPrefix.size());
  const size_t dash = hostName.find(kSeparator);
  if (dash == std::string_view::npos) return std::nullopt;
  const std::string_view pid = hostName.substr(0, dash);
  if (!allDigits(pid) || pid.size() > 9 || !allDigits(hostName.substr(dash + 1))) {
    return std::nullopt;
  }
  return static_cast<pid_t>(std::stol(std::string(pid)));
}

bool processRuns(pid_t pid) { return pid == getpid() || kill(pid, 0) == 0 || errno == EPERM; }

// A writer holds its file locked; a process in another pid namespace may look gone but is not.
bool lockedByOther(int dirFd, const char* name) {
  const doshost::Fd fd(openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return true;
  return flock(fd.get(), LOCK_EX | LOCK_NB) != 0;
}

void removeStaleFiles(int dirFd, bool subfolders) {
  const int copy = fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return;
  DIR* dir = fdopendir(copy);
  if (dir == nullptr) {
    close(copy);
    return;
  }
  rewinddir(dir);
  while (const dirent* d = readdir(dir)) {
    const std::string_view name = d->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (fstatat(dirFd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (!subfolders) continue;
      const doshost::Fd sub(
          openat(dirFd, d->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (sub.valid()) removeStaleFiles(sub.get(), true);
      continue;
    }
    const std::optional<pid_t> owner = ownerOf(name);
    if (!S_ISREG(st.st_mode) || !owner || processRuns(*owner)) continue;
    if (!lockedByOther(dirFd, d->d_name)) unlinkat(dirFd, d->d_name, 0);
  }
  closedir(dir);
}

}  // namespace

std::string nameFor(unsigned n) {
  return std::string(kPrefix) + std::to_string(getpid()) + kSeparator + std::to_string(n);
}

bool isTempName(std::string_view hostName) { return ownerOf(hostName).has_value(); }

void markInUse(int fd) { flock(fd, LOCK_EX | LOCK_NB); }

void removeStale(int dirFd) { removeStaleFiles(dirFd, true); }

void removeStaleHere(int dirFd) { removeStaleFiles(dirFd, false); }

}  // namespace vd::dostemp
