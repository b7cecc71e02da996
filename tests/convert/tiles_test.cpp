#include "convert/tile_sheet.h"
#include "convert_fixture.h"
#include "logic/shared/tile_table.h"

namespace vd {
namespace {

using test::ConvertFixture;

using TilesTest = ConvertFixture;

// Tile pixel (column, row) of the 32 bytes of a tile: plane bytes blue, red, green, intensity.
int pixelOfTileBytes(const std::vector<uint8_t>& ptn, int tile, int column, int row) {
  int n = 0;
  for (int plane = 0; plane < 4; ++plane)
    if (ptn[32 * tile + 4 * row + plane] & (0x80 >> column)) n |= 1 << plane;
  return n;
}

TEST_F(TilesTest, TheSheetShowsEveryTileOfThePatternFileMagnifiedUnderItsNumber) {
  std::vector<uint8_t> ptn(1024);
  for (size_t i = 0; i < ptn.size(); ++i) ptn[i] = static_cast<uint8_t>(i * 151 + 7);
  ptn.push_back(0x1A);
  writeBytes("SET.PTN", ptn);
  const auto r = run({"tiles", "@SET.PTN", "@sheet.png", "--scale", "2"});
  ASSERT_EQ(r.status, 0) << r.err;
  const RgbaImage png = readPng(at("sheet.png"));
  // Cells of 16 + 8 pixels across; a 16-pixel number row, the tile and 8 pixels down.
  ASSERT_EQ(png.width, 8 + 16 * 24);
  ASSERT_EQ(png.height, 8 + 2 * (16 + 16 + 8));
  const std::vector<uint32_t> defaults = {0xFF000000, 0xFF0000FF, 0xFFFF0000, 0xFFFF00FF,
                                          0xFF00FF00, 0xFF00FFFF, 0xFFFFFF00, 0xFFFFFFFF,
                                          0xFF777777, 0xFF0000AA, 0xFFAA0000, 0xFFAA00AA,
                                          0xFF00AA00, 0xFF00AAAA, 0xFFAAAA00, 0xFFAAAAAA};
  for (int tile = 0; tile < 32; ++tile) {
    const int left = 8 + tile % 16 * 24, top = 8 + tile / 16 * 40 + 16;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const uint32_t want = defaults[pixelOfTileBytes(ptn, tile, x / 2, y / 2)];
        ASSERT_EQ(argb(png, size_t(top + y) * png.width + left + x), want)
            << "tile " << tile << " at " << x << "," << y;
      }
    // Some pixel of the number row differs from the background.
    bool label = false;
    for (int y = top - 16; y < top; ++y)
      for (int x = left; x < left + 16; ++x)
        label = label || argb(png, size_t(y) * png.width + x) != argb(png, 0);
    EXPECT_TRUE(label) << "tile " << tile;
  }
}

TEST_F(TilesTest, AShortPatternFileReplacesOnlyTheTilesItHolds) {
  // 32 bytes and the end byte: tile 0 only; the others stay the defaults.
  std::vector<uint8_t> ptn(32, 0xFF);
  ptn.push_back(0x1A);
  const TileSet tiles = tilesOfPattern(ptn);
  EXPECT_EQ(tiles[0], std::string(32, '\xFF'));
  WorkSegment segment;
  fillDefaultTiles(segment);
  for (int k = 1; k < 32; ++k) EXPECT_EQ(tiles[k], tileStringAt(segment, tileAddress(k))) << k;
}

}  // namespace
}  // namespace vd
