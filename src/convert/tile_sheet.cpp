/*
 * Turns pattern bytes into tiles and draws tiles, singly or as a numbered sheet, into pictures of
 * palette indices. Drawing writes straight into the index array, so the picture must be sized
 * first and the drawn area must lie inside it.
 */
#include "convert/tile_sheet.h"

#include <algorithm>
#include <string>

#include "convert/palette_source.h"
#include "formats/pattern_format.h"
#include "logic/shared/tile_table.h"
#include "platform/font.h"

namespace vd {
namespace {

constexpr int kTilePixels = 8;
constexpr int kTilesPerBank = 16;
constexpr int kBanks = kTileCount / kTilesPerBank;
constexpr int kGap = 8;  // around and between the tiles
constexpr int kGlyphWidth = 8;
constexpr int kLabelDigits = 2;
// The palette fills the indices below kEntries, so these two follow it. The sheet must append its
// colours in the same order.
constexpr uint8_t kBackground = PaletteModel::kEntries;  // colour indices after the palette's
constexpr uint8_t kLabel = kBackground + 1;
constexpr uint32_t kBackgroundColour = kOpaque | 0x303030;
constexpr uint32_t kLabelColour = kOpaque | 0xE0E0E0;

void drawText(IndexedImage& image, int x, int y, const std::string& text) {
  for (char ch : text) {
    const uint8_t* glyph = font::halfWidth(static_cast<uint8_t>(ch));
    for (int row = 0; row < font::kGlyphHeight; ++row)
      for (int col = 0; col < kGlyphWidth; ++col)
        if (glyph[row] & (0x80 >> col))
          image.index[static_cast<size_t>(y + row) * image.width + x + col] = kLabel;
    x += kGlyphWidth;
  }
}

}  // namespace

TileSet tilesOfPattern(std::span<const uint8_t> fileBytes) {
  WorkSegment segment;
  fillDefaultTiles(segment);
  const std::span<const uint8_t> table = pattern_format::tableBytes(fileBytes);
  // Copying over the defaults means that a short file changes only the start of the table and an
  // empty one changes nothing.
  std::copy(table.begin(), table.end(), segment.area(cell::kTileTable).begin());
  TileSet tiles;
  for (int k = 0; k < kTileCount; ++k) tiles[k] = tileStringAt(segment, tileAddress(k));
  return tiles;
}

// Dividing by the scale repeats pixels: at scale 3, columns 0 to 2 read tile pixel 0 and columns 3
// to 5 read pixel 1. The scale must be at least 1.
void drawTile(IndexedImage& image, int x, int y, const TileString& tile, int scale) {
  for (int row = 0; row < kTilePixels * scale; ++row) {
    uint8_t* line = &image.index[static_cast<size_t>(y + row) * image.width + x];
    for (int col = 0; col < kTilePixels * scale; ++col)
      line[col] = static_cast<uint8_t>(tilePixel(tile, col / scale, row / scale));
  }
}

IndexedImage tileSheet(const TileSet& tiles, const PaletteModel::Table& palette, int scale) {
  const int tileSize = kTilePixels * scale;
  // A cell is at least as wide as a two-digit label: at scale 1 it is 16 + 8 = 24 pixels, at scale
  // 8 it is 64 + 8 = 72.
  const int cellWidth = std::max(tileSize, kLabelDigits * kGlyphWidth) + kGap;
  const int cellHeight = font::kGlyphHeight + tileSize + kGap;
  IndexedImage sheet;
  sheet.width = kGap + kTilesPerBank * cellWidth;
  sheet.height = kGap + kBanks * cellHeight;
  sheet.index.assign(static_cast<size_t>(sheet.width) * sheet.height, kBackground);
  for (const auto& levels : palette) sheet.colours.push_back(displayColour(levels));
  sheet.colours.push_back(kBackgroundColour);
  sheet.colours.push_back(kLabelColour);
  for (int k = 0; k < kTileCount; ++k) {
    // Tile 17 falls in column 1 of the second bank; at scale 8 its x is 8 + 72 = 80.
    const int x = kGap + (k % kTilesPerBank) * cellWidth;
    const int y = kGap + (k / kTilesPerBank) * cellHeight;
    drawText(sheet, x, y, std::to_string(k));
    drawTile(sheet, x, y + font::kGlyphHeight, tiles[k], scale);
  }
  return sheet;
}

}  // namespace vd
