/*
 * Reads the front of an input file, and finds the file that differs from another only in its
 * extension. A path into a disk image is looked up through imagepath, others in the host's folder.
 */
#include "convert/file_bytes.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "convert/image_paths.h"
#include "convert/input_file.h"
#include "platform/ascii.h"

namespace vd {

namespace fs = std::filesystem;

std::vector<uint8_t> readFileBytes(const fs::path& file, size_t limit) {
  InputFile in(file);
  return in.readUpTo(limit);
}

fs::path findBeside(const fs::path& file, std::string_view extension) {
  if (imagepath::of(file)) return imagepath::findBeside(file, extension).value_or(fs::path());
  fs::path exact = file;
  exact.replace_extension(extension);
  std::error_code ec;
  if (fs::is_regular_file(exact, ec)) return exact;
  fs::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  const std::string wanted = lowerAscii(exact.filename().string());
  std::vector<fs::path> found;
  // A folder that cannot be opened gives an end iterator through ec, so the result is the empty
  // path, not an exception.
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    if (lowerAscii(e.path().filename().string()) == wanted && e.is_regular_file(ec))
      found.push_back(e.path());
  }
  if (found.empty()) return {};
  std::sort(found.begin(), found.end());  // the same choice on every run
  return found.front();
}

}  // namespace vd
