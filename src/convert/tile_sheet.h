#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "convert/indexed_image.h"
#include "engine/cells.h"
#include "logic/palette/palette_model.h"
#include "platform/graphics.h"

namespace vd {

using TileSet = std::array<TileString, kTileCount>;

// The tiles the painter has after loading a pattern file with these bytes over its default
// tiles: the bytes without a last 1Ah, at most the table's 1024, from tile 0 on.
TileSet tilesOfPattern(std::span<const uint8_t> fileBytes);

// Draws a tile at (x, y), each tile pixel `scale` x `scale`; image indices are palette numbers.
void drawTile(IndexedImage& image, int x, int y, const TileString& tile, int scale);

// The 32 tiles in their two banks (0-15 on the first row, 16-31 on the second), each tile
// pixel `scale` x `scale`, each tile under its number, in the colours the display shows.
IndexedImage tileSheet(const TileSet& tiles, const PaletteModel::Table& palette, int scale);

}  // namespace vd
