#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>

#include "platform/dos/host_folder.h"

// How a file is replaced, for the painter's saves and the converters alike: the new bytes go to
// a hidden temporary file beside the old one (".vd-save-PID-N", see temp_files.h), which takes
// the old file's owner, group and mode and replaces it by a rename only once it is complete and
// on disk. Functions return 0 or the errno of the failure.
namespace vd::replacement {

// What a replacement keeps of the file it replaces.
struct OldFile {
  bool exists = false;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
};

OldFile oldFileOf(const struct stat& status);

class TempFile {
 public:
  TempFile() = default;
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Creates the file in `dirFd` (which must outlive this), with the usual mode of a new file or,
  // as far as the process may set them, the old file's owner, group and mode.
  int create(int dirFd, const OldFile& old);
  const std::string& name() const { return name_; }

  int writeAll(std::span<const uint8_t> bytes);
  // Flushes the bytes to disk and closes the file: what must succeed before it replaces another.
  int finish();
  // Moves it onto `target` in the same folder; from then on it is no longer removed.
  int replace(const std::string& target);
  // Leaves it where it is when this ends: a journal lists it, and a sweep will move it.
  void keep() { kept_ = true; }

 private:
  int dirFd_ = -1;
  std::string name_;
  doshost::Fd fd_;
  bool kept_ = false;
};

}  // namespace vd::replacement
