/*
 * Names the temporary save files and journals of this process, recognises those of other
 * processes, and sweeps a folder of leftovers. The names carry the writer's process number, so the
 * sweep can tell from a name alone whose file it is and then ask whether that process runs. Each
 * folder is read twice: the first pass settles journals, the second removes temporary files and,
 * if asked, descends into subfolders. The second pass relies on the first, which collects the
 * writers whose files must stay.
 */
#include "platform/dos/temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <vector>

#include "platform/dos/host_folder.h"
#include "platform/dos/replacement_journal.h"

namespace vd::dostemp {
namespace {

constexpr std::string_view kPrefix = ".vd-save-";
constexpr std::string_view kJournalSuffix = ".journal";
constexpr char kSeparator = '-';
// Nine digits stay below 2^31, so the conversion in writerOf cannot overflow a 32-bit pid_t.
constexpr size_t kMostPidDigits = 9;

bool allDigits(std::string_view t) {
  if (t.empty()) return false;
  for (char c : t) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::optional<pid_t> journalWriterOf(std::string_view hostName) {
  if (!hostName.ends_with(kJournalSuffix)) return std::nullopt;
  hostName.remove_suffix(kJournalSuffix.size());
  return writerOf(hostName);
}

// Signal 0 only tests for existence; EPERM means the process exists but may not be signalled, so
// it counts as running.
bool processRuns(pid_t pid) { return pid == getpid() || kill(pid, 0) == 0 || errno == EPERM; }

// A writer holds its file locked; a process in another pid namespace may look gone but is not.
bool lockedByOther(int dirFd, const char* name) {
  const doshost::Fd fd(openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  // A file that cannot be opened counts as locked, so the sweep leaves it.
  if (!fd.valid()) return true;
  return flock(fd.get(), LOCK_EX | LOCK_NB) != 0;
}

// Calls `visit(name, status)` for each entry of `dirFd` but "." and "..", links not followed.
template <typename Visit>
void forEachEntry(int dirFd, Visit visit) {
  // closedir closes the descriptor it was given, so the caller's is duplicated.
  const int copy = fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return;
  DIR* dir = fdopendir(copy);
  if (dir == nullptr) {
    close(copy);
    return;
  }
  // The duplicate shares its read position with dirFd; without this the second pass would start
  // where the first ended.
  rewinddir(dir);
  while (const dirent* d = readdir(dir)) {
    const std::string_view name = d->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (fstatat(dirFd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) visit(d->d_name, st);
  }
  closedir(dir);
}

void removeStaleFiles(int dirFd, bool subfolders) {
  // A complete journal's temporary files are still to be moved: journals go first, and the
  // files of one that must stay are kept with it.
  std::vector<pid_t> stillNeeded;
  forEachEntry(dirFd, [&](const char* name, const struct stat& st) {
    const std::optional<pid_t> writer = journalWriterOf(name);
    if (!S_ISREG(st.st_mode) || !writer || processRuns(*writer)) return;
    if (!replacement::settleJournal(dirFd, name, *writer)) stillNeeded.push_back(*writer);
  });
  forEachEntry(dirFd, [&](const char* name, const struct stat& st) {
    if (S_ISDIR(st.st_mode)) {
      if (!subfolders) return;
      const doshost::Fd sub(openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (sub.valid()) removeStaleFiles(sub.get(), true);
      return;
    }
    const std::optional<pid_t> writer = writerOf(name);
    if (!S_ISREG(st.st_mode) || !writer || processRuns(*writer)) return;
    if (std::find(stillNeeded.begin(), stillNeeded.end(), *writer) != stillNeeded.end()) return;
    if (!lockedByOther(dirFd, name)) unlinkat(dirFd, name, 0);
  });
}

}  // namespace

std::string nameFor(unsigned n) {
  return std::string(kPrefix) + std::to_string(getpid()) + kSeparator + std::to_string(n);
}

std::string journalNameFor(std::string_view tempName) {
  return std::string(tempName) + std::string(kJournalSuffix);
}

std::optional<pid_t> writerOf(std::string_view hostName) {
  if (!hostName.starts_with(kPrefix)) return std::nullopt;
  hostName.remove_prefix(kPrefix.size());
  const size_t dash = hostName.find(kSeparator);
  if (dash == std::string_view::npos) return std::nullopt;
  const std::string_view pid = hostName.substr(0, dash);
  // For ".vd-save-12-3.journal" the part after the dash is "3.journal", which fails here, so a
  // journal is never taken for a temporary file.
  if (!allDigits(pid) || pid.size() > kMostPidDigits || !allDigits(hostName.substr(dash + 1))) {
    return std::nullopt;
  }
  return static_cast<pid_t>(std::stol(std::string(pid)));
}

bool isTempName(std::string_view hostName) {
  return writerOf(hostName).has_value() || journalWriterOf(hostName).has_value();
}

// The lock belongs to this open file, so the separate open in lockedByOther conflicts with it.
void markInUse(int fd) { flock(fd, LOCK_EX | LOCK_NB); }

void removeStale(int dirFd) { removeStaleFiles(dirFd, true); }

void removeStaleHere(int dirFd) { removeStaleFiles(dirFd, false); }

}  // namespace vd::dostemp
