/*
 * Guards a run's inputs by comparing file identities instead of path spellings, and reduces output
 * paths to keys that can be compared before the files exist.
 */
#include "convert/run_inputs.h"

#include <algorithm>
#include <system_error>

#include "convert/convert_error.h"
#include "convert/file_bytes.h"
#include "platform/ascii.h"

namespace vd {

namespace fs = std::filesystem;

void RunInputs::add(const fs::path& file) {
  if (const auto id = identityOf(file)) files_.emplace_back(*id, file);
}

void RunInputs::refuseAsOutput(const fs::path& output) const {
  const auto id = identityOf(output);
  if (!id) return;
  const auto same =
      std::find_if(files_.begin(), files_.end(), [&](const auto& f) { return f.first == *id; });
  if (same != files_.end()) failOn(output, "would replace " + same->second.string());
}

std::string outputKey(const fs::path& output) {
  std::error_code ec;
  fs::path full = fs::absolute(output, ec).lexically_normal();
  // The folder as the file system resolves it, so that two spellings of one folder agree.
  if (const fs::path folder = fs::canonical(full.parent_path(), ec); !ec)
    full = folder / full.filename();
  // If the folder could not be resolved, the normalized absolute path is used, so a/../b/X.PNG and
  // b/x.png still get one key.
  return lowerAscii(full.string());
}

}  // namespace vd
