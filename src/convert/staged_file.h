#pragma once
#include <filesystem>

namespace vd {

// An output written beside its place under a temporary name and moved there by a rename only
// when complete, so that a failed conversion leaves no partial file and an existing file stays
// whole until its replacement is. The new file gets an existing file's permissions, or the
// usual ones for a new file; a temporary file not committed is removed.
class StagedFile {
 public:
  // Throws ConvertError when the folder does not exist or cannot be written.
  explicit StagedFile(std::filesystem::path target);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  const std::filesystem::path& temporary() const { return temporary_; }
  const std::filesystem::path& target() const { return target_; }
  // Moves the temporary file to the target; throws ConvertError on failure.
  void commit();

 private:
  std::filesystem::path target_, temporary_;
  bool committed_ = false;
};

}  // namespace vd
