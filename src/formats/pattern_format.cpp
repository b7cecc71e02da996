#include "formats/pattern_format.h"

#include <algorithm>

#include "platform/dos/memory_image.h"

namespace vd::pattern_format {

std::span<const uint8_t> tableBytes(std::span<const uint8_t> fileBytes) {
  if (!fileBytes.empty() && fileBytes.back() == dosimage::kEndByte)
    fileBytes = fileBytes.first(fileBytes.size() - 1);
  return fileBytes.first(std::min(fileBytes.size(), size_t{kTableBytes}));
}

}  // namespace vd::pattern_format
