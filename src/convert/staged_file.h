#pragma once
#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/dos/host_folder.h"
#include "platform/dos/replacement_file.h"

namespace vd {

// An output written beside its place under a temporary name and moved there by a rename only
// when complete, as the painter's saves are (platform/dos/replacement_file.h): a failed or
// interrupted conversion leaves no partial file, an existing file stays whole until its
// replacement is and keeps its owner, group and mode. A target that is a symbolic link is
// refused rather than replaced by a file or written through. Opening one first sweeps the
// folder of what ended processes left there (platform/dos/temp_files.h). Throws ConvertError.
class StagedFile {
 public:
  explicit StagedFile(std::filesystem::path target);
  // A second output in the folder `first` opened, for commitBoth; `target` names a file there.
  StagedFile(std::filesystem::path target, const StagedFile& first);

  const std::filesystem::path& target() const { return target_; }
  // The temporary file, for a writer that opens it by name.
  std::filesystem::path temporary() const { return folder_ / temp_.name(); }
  void write(std::span<const uint8_t> bytes);
  // After the last write, by whatever writer: the bytes on disk, the file closed.
  void finish();
  // Moves the finished file onto the target; when a termination signal has come, removes it
  // instead and throws Terminated.
  void commit();
  // Both or neither, whatever signal comes, even SIGKILL or a power loss: the two moves are
  // listed in a journal first (platform/dos/replacement_journal.h), which the next conversion
  // or painter run into the folder completes if this one could not.
  static void commitBoth(StagedFile& first, StagedFile& second);

 private:
  void createTemporary();

  std::filesystem::path target_, folder_;
  doshost::Fd dir_;
  replacement::TempFile temp_;
};

}  // namespace vd
