#include "engine/cells.h"
#include "engine/private/cells.h"
#include "engine/routines.h"
#include "platform/graphics.h"
#include "platform/machine/machine.h"

namespace vd {

namespace {

constexpr int kBlockBytes = 3;  // 24 pixels across
constexpr int kBlockLines = 24;
constexpr int kGridCellLines = 20;
constexpr int kGridSize = 4;                    // 4 x 4 swatches
constexpr uint16_t kBlockStep = 0x1400;         // 64 lines between the blocks of a run
constexpr uint16_t kPreviewFromPanel = 0x1BD9;  // 89 lines down, 9 bytes right
constexpr uint16_t kGridFromPanel = 0x0282;     // 8 lines down, 2 bytes right
constexpr uint16_t kBankOneBase = 0x2800;
constexpr uint16_t kTileRowBytes = 4;
constexpr uint16_t kBankRowBytes = kTileBytes * kGridSize;  // the tiles of one grid row
constexpr uint8_t kOriginAtPreview = 2;
constexpr uint8_t kPreviewBlockCount = 1;
constexpr int kCentrePitchX = 25;
constexpr int kCentrePitchY = 20;
constexpr int kCentreFromPanelX = 25;
constexpr int kCentreFromPanelY = 20;

// A block anchors its tile at its own top-left corner: line i shows tile row i mod 8, repeated
// over three byte columns. Bytes past the end of the plane are left out.
void drawBlock(Page& page, const WorkSegment& seg, uint16_t origin, uint16_t tile, int lines) {
  for (int p = 0; p < kPlaneCount; ++p) {
    for (int i = 0; i < lines; ++i) {
      const uint8_t v = seg.byte(static_cast<uint16_t>(tile + kTileRowBytes * (i % 8) + p));
      for (int c = 0; c < kBlockBytes; ++c) {
        const int o = origin + kRowBytes * i + c;
        if (o < kPlaneBytes) page.plane[p][o] = v;
      }
    }
  }
}

}  // namespace

// Swatch centres of the panel at the panel offset cell; only the y words of the first column are
// kept, which is all the hit test reads.
void Engine::recordSwatchCentres() {
  const uint16_t panel = seg_.word(cell::kPanelOffset);
  const int x0 = 8 * (panel % kRowBytes) + kCentreFromPanelX;
  const int y0 = panel / kRowBytes + kCentreFromPanelY;
  for (int k = 0; k < cell::kSwatchCentreEntries; ++k) {
    const uint16_t entry = static_cast<uint16_t>(cell::kSwatchCentres.offset + 4 * k);
    seg_.setWord(entry, static_cast<uint16_t>(x0 + kCentrePitchX * (k % kGridSize)));
    if (k % kGridSize == 0)
      seg_.setWord(entry + 2, static_cast<uint16_t>(y0 + kCentrePitchY * (k / kGridSize)));
  }
}

void Engine::drawEditorSwatches() {
  const uint16_t first = seg_.byte(cell::kBlockOriginSelector) == kOriginAtPreview
                             ? seg_.word(cell::kPreviewOrigin)
                             : seg_.word(cell::kColumnOrigin);
  const uint16_t tiles = seg_.word(cell::kTileAddress);
  const int count = seg_.byte(cell::kBlockCount);
  Page& page = m_.gfx.drawing();
  for (int k = 0; k < count; ++k) {
    const uint16_t origin = static_cast<uint16_t>(first + k * kBlockStep);
    seg_.setWord(cell::kCurrentOrigin, origin);
    drawBlock(page, seg_, origin, static_cast<uint16_t>(tiles + kTileBytes * k), kBlockLines);
  }
  seg_.setWord(cell::kBlockCounter, 0);
}

void Engine::drawPanelSwatchGrid() {
  const uint16_t grid = static_cast<uint16_t>(seg_.word(cell::kPanelOffset) + kGridFromPanel);
  const uint16_t base = seg_.byte(cell::kBankCell) == 0 ? cell::kTileTable.offset : kBankOneBase;
  seg_.setWord(cell::kGridOrigin, grid);
  Page& page = m_.gfx.drawing();
  for (int c = 0; c < kGridSize; ++c) {
    const uint16_t columnTile = static_cast<uint16_t>(base + kTileBytes * c);
    seg_.setWord(cell::kTileAddress, columnTile);
    for (int r = 0; r < kGridSize; ++r) {
      const uint16_t cell =
          static_cast<uint16_t>(grid + kBlockBytes * c + kRowBytes * kGridCellLines * r);
      seg_.setWord(cell::kGridCellOrigin, cell);
      drawBlock(page, seg_, cell, static_cast<uint16_t>(columnTile + kBankRowBytes * r),
                kGridCellLines);
    }
  }
  seg_.setWord(cell::kGridRowCounter, 0);
  seg_.setWord(cell::kGridColumnCounter, 0);
}

void Engine::drawPanelTilePreview() {
  seg_.setWord(cell::kPreviewOrigin,
               static_cast<uint16_t>(seg_.word(cell::kPanelOffset) + kPreviewFromPanel));
  seg_.setByte(cell::kBlockOriginSelector, kOriginAtPreview);
  seg_.setByte(cell::kBlockCount, kPreviewBlockCount);
  drawEditorSwatches();
}

void Engine::fillIntensityPlane() { m_.gfx.drawing().plane[kIntensity].fill(0xFF); }

}  // namespace vd
