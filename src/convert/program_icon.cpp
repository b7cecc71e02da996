/*
 * Stamps default pattern tiles on a square grid of palette indices, with the default palette as
 * the picture's colours.
 */
#include "convert/program_icon.h"

#include "convert/palette_source.h"
#include "convert/tile_sheet.h"

namespace vd {

namespace {
constexpr int kTilesAcross = 6;
constexpr int kTilePixels = 8;
constexpr int kFirstSolid = 1, kSolids = 15;  // tiles 1-15: one colour each
constexpr int kFirstCheck = 17;               // tiles 17-31: that colour on black
}  // namespace

IndexedImage programIcon() {
  // With no pattern bytes to copy over them, the default tiles remain as they are.
  const TileSet tiles = tilesOfPattern({});
  IndexedImage icon;
  icon.width = icon.height = kTilesAcross * kTilePixels;
  icon.index.resize(static_cast<size_t>(icon.width) * icon.height);
  for (const auto& levels : PaletteModel::kDefault) icon.colours.push_back(displayColour(levels));
  for (int row = 0; row < kTilesAcross; ++row)
    for (int col = 0; col < kTilesAcross; ++col) {
      const int colour = (row + col) % kSolids;
      // Even diagonals take the solid tiles and odd ones the second group: row 1, column 2 sums to
      // 3, giving tile 17 + 3 = 20.
      const int tile = (row + col) % 2 == 0 ? kFirstSolid + colour : kFirstCheck + colour;
      drawTile(icon, col * kTilePixels, row * kTilePixels, tiles[tile], 1);
    }
  return icon;
}

}  // namespace vd
