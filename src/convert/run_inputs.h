#pragma once
#include <filesystem>
#include <utility>
#include <vector>

#include "convert/input_file.h"

namespace vd {

// The files a run reads (pictures, palettes, tile sets, PNGs), by identity, so that no output
// of the run is written over any of them, whatever path or link reaches it.
class RunInputs {
 public:
  // A file that does not exist is not recorded: reading it will fail on its own.
  void add(const std::filesystem::path& file);
  // Throws ConvertError "OUTPUT: would replace INPUT" when `output` is one of the inputs.
  void refuseAsOutput(const std::filesystem::path& output) const;

 private:
  std::vector<std::pair<FileIdentity, std::filesystem::path>> files_;
};

// What two output paths share when they would be one file on a drive, whose names ignore case:
// the same key. The key of a path that does not exist yet is its absolute form in lower case.
std::string outputKey(const std::filesystem::path& output);

}  // namespace vd
