#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "engine/cells.h"

namespace vd {

// The 32 default tiles, 8 bytes each: an even row then an odd row of 4 plane bytes.
extern const std::array<std::array<uint8_t, 8>, kTileCount> kDefaultTiles;

// Fills the tile table: each default tile's 8 bytes written four times in succession.
void fillDefaultTiles(WorkSegment& seg);

// TILE2: the tile strings of all 32 tiles, copied from the tile table.
using TileStrings = std::array<std::string, kTileCount>;
void rebuildTileStrings(const WorkSegment& seg, TileStrings& tile2);
// The 32 bytes from `offset` as a tile string.
std::string tileStringAt(const WorkSegment& seg, uint16_t offset);

}  // namespace vd
