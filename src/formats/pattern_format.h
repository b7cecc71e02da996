#pragma once
#include <cstdint>
#include <span>

#include "engine/cells.h"

namespace vd {

// The pattern file (".PTN"): a memory image of the tile table, its 1024 bytes and the end byte
// 1Ah. A load takes the image's bytes from the table's start: a shorter image replaces only the
// bytes it has, and bytes past the table's are not taken.
namespace pattern_format {

constexpr int kTableBytes = kTileTableBytes;

// The table bytes a pattern file's whole contents give: without the end byte, at most the
// table's length.
std::span<const uint8_t> tableBytes(std::span<const uint8_t> fileBytes);

}  // namespace pattern_format
}  // namespace vd
