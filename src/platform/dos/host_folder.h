#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The host side of the drives: folders opened by descriptor, names mapped between DOS
// (Shift-JIS, upper case, 8.3) and the host (UTF-8), and host failures as DOS error numbers.
namespace vd::doshost {

// An owned file descriptor.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd();
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd& operator=(Fd&& other) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release();

 private:
  int fd_ = -1;
};

// All of `bytes` read or written, at the file position or at `offset`, going on after signals
// and short transfers: 0, or the errno of the failure (EIO when the file ends first).
int readAll(int fd, std::span<uint8_t> into);
int writeAll(int fd, std::span<const uint8_t> from);
int readAllAt(int fd, uint64_t offset, std::span<uint8_t> into);
int writeAllAt(int fd, uint64_t offset, std::span<const uint8_t> from);

// How a host errno is reported; any errno not in the table is an I/O error (64).
struct ErrnoRow {
  int host;
  int machine;
};
std::span<const ErrnoRow> errnoTable();
// The DOS error number of a host errno.
int errorFromErrno(int e);
[[noreturn]] void raiseErrno(int e);

// Host name of a valid upper-case DOS component.
std::string hostNameOf(std::string_view dosComponent);
// DOS name of a host name, or nothing for a name DOS cannot see: hidden (a leading "."), not 8.3,
// or without an exact Shift-JIS form.
std::optional<std::string> dosNameOf(std::string_view hostName);

enum class EntryKind { kFile, kDirectory, kOther };  // kOther: links, devices, pipes, sockets

struct Entry {
  std::string hostName;
  std::string dosName;
  EntryKind kind = EntryKind::kOther;
  uint64_t size = 0;
};

// The entries of a folder that have a DOS name, sorted by it.
std::vector<Entry> readEntries(int dirFd);
// The entry named `dosName` (upper case) without regard to the host name's case; a host name
// equal to the upper-case form wins over other spellings.
std::optional<Entry> findEntry(int dirFd, std::string_view dosName);

// Opens a folder of the host (a drive's own folder, which may be reached through links).
Fd openFolder(const std::filesystem::path& folder);
// Opens a subfolder without following a link.
Fd openSubfolder(int dirFd, const std::string& hostName);

// Opens an existing regular file with `flags` (O_RDONLY, O_RDWR) without following a link or
// waiting on a device; an invalid Fd with errno set on failure. `status`, when given, receives
// the opened file's status.
Fd openRegularFile(int dirFd, const std::string& hostName, int flags,
                   struct stat* status = nullptr);

// Bytes of all regular files under `dirFd`, its subfolders included; links are not followed, and
// temporary save files do not count.
uint64_t usedBytes(int dirFd);
// Bytes the host file system can still give to this folder.
uint64_t hostFreeBytes(int dirFd);

}  // namespace vd::doshost
