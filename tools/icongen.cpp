// Draws the program's 48 x 48 icon from its own default tiles and palette: six rows of six tiles
// in a diagonal of colours.
#include <iostream>

#include "convert/convert_error.h"
#include "convert/palette_source.h"
#include "convert/png_output.h"
#include "convert/tile_sheet.h"

namespace {

constexpr int kTilesAcross = 6;
constexpr int kTilePixels = 8;
constexpr int kFirstSolid = 1, kSolids = 15;  // tiles 1-15: one colour each
constexpr int kFirstCheck = 17;               // tiles 17-31: that colour on black

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: veldran_icongen OUT.png\n";
    return 2;
  }
  const vd::TileSet tiles = vd::tilesOfPattern({});
  vd::IndexedImage icon;
  icon.width = icon.height = kTilesAcross * kTilePixels;
  icon.index.resize(static_cast<size_t>(icon.width) * icon.height);
  for (const auto& levels : vd::PaletteModel::kDefault)
    icon.colours.push_back(vd::displayColour(levels));
  for (int row = 0; row < kTilesAcross; ++row)
    for (int col = 0; col < kTilesAcross; ++col) {
      const int colour = (row + col) % kSolids;
      const int tile = (row + col) % 2 == 0 ? kFirstSolid + colour : kFirstCheck + colour;
      vd::drawTile(icon, col * kTilePixels, row * kTilePixels, tiles[tile], 1);
    }
  try {
    vd::writePicture(argv[1], icon);
  } catch (const vd::ConvertError& e) {
    std::cerr << "veldran_icongen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
