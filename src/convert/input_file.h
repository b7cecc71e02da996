#pragma once
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/dos/host_folder.h"

namespace vd {

// Which file a path reaches, links resolved: two paths are one file when these agree.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// An input of a conversion (picture, palette, tile set, PNG), opened in the one place every
// subcommand opens its inputs. A regular file is read as it is; a pipe (a FIFO, /dev/stdin fed by
// one) is read as a stream, each wait for its writer ending when a termination signal comes
// (Terminated). A folder, a device or a socket is refused, so that no input can block the run
// or never end. A file inside a disk image (IMAGE::PATH, see image_paths.h) is read whole when
// opened. Reads throw ConvertError naming the path.
class InputFile {
 public:
  explicit InputFile(const std::filesystem::path& file);

  const std::filesystem::path& path() const { return path_; }
  bool isStream() const { return stream_; }
  // The file's size, known only for a regular file.
  uint64_t size() const { return size_; }

  // Up to `n` bytes into `to`: how many, 0 only at the end.
  size_t read(uint8_t* to, size_t n);
  // The bytes up to the end or `limit` (all of them when fewer), and whether more followed.
  std::vector<uint8_t> readUpTo(size_t limit, bool* more = nullptr);

 private:
  std::filesystem::path path_;
  doshost::Fd fd_;
  std::optional<std::vector<uint8_t>> inImage_;  // a file inside a disk image, read at open
  size_t inImageRead_ = 0;
  bool stream_ = false;
  uint64_t size_ = 0;
};

// The identity of the file at `file` (links followed; of a file inside a disk image, the
// image's), or nothing when there is none.
std::optional<FileIdentity> identityOf(const std::filesystem::path& file);

}  // namespace vd
