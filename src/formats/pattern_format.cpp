/*
 * Cuts a pattern file's contents down to the tile table's length.
 */
#include "formats/pattern_format.h"

#include <algorithm>

#include "platform/dos/memory_image.h"

namespace vd::pattern_format {

std::span<const uint8_t> tableBytes(std::span<const uint8_t> fileBytes) {
  const std::span<const uint8_t> table = dosimage::contents(fileBytes);
  // first() must not ask for more than the span holds.
  return table.first(std::min(table.size(), size_t{kTableBytes}));
}

}  // namespace vd::pattern_format
