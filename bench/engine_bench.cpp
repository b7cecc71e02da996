// The engine's plane work against the same work done pixel by pixel through Page::pixel and
// Page::setPixel, so the ratio of each pair can be read off directly.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "engine/cells.h"
#include "engine/routines.h"
#include "platform/graphics.h"
#include "platform/machine/machine.h"
#include "support/paced_host.h"

namespace vd {
namespace {

// Each engine operation is timed on a Rig and paired with a loop doing comparable work on the
// drawing page of another Rig. The stamp pair paints an 8 x 8 square of the tile the Rig prepares,
// and the panel pair saves, covers and restores a 128 x 128 area.
constexpr int kTile = 21;
// The x is not a multiple of 8, so the square straddles two plane bytes: 301 to 308 touches bytes
// 37 and 38.
constexpr int kStampX = 301, kStampY = 203;
constexpr int kPanelX = 300, kPanelY = 100;

// Members are built in the order declared, so the machine and the segment must stay above the
// engine that is constructed from them.
struct Rig {
  test::PacedHost host;
  Machine m{host};
  WorkSegment seg;
  Engine e{m, seg};

  Rig() {
    // The image has to be loaded first, because the brush rows are copied below from a list inside
    // the segment.
    loadRoutineImage(seg);
    for (int i = 0; i < kTileBytes; ++i)
      seg.setByte(static_cast<uint16_t>(tileAddress(kTile) + i), static_cast<uint8_t>(i * 29 + 7));
    seg.setByte(cell::kBankCell, 4);  // tile 21 = bank 1, swatch 5
    seg.setByte(cell::kSwatchCell, kTile - 16);
    // Paint size 5: the 8 x 8 square.
    seg.setByte(cell::kBrushKind, 8);
    seg.setByte(cell::kMaskSpan, 8);
    for (int i = 0; i < 9; ++i)
      seg.setByte(static_cast<uint16_t>(cell::kBrushRows.offset + i),
                  seg.byte(cell::kRowList5.offset + i));
  }
  TileString tile() const {
    const uint8_t* t = seg.bytes().data() + tileAddress(kTile);
    return TileString(t, t + kTileBytes);
  }
};

void BM_StampSize5(benchmark::State& state) {
  Rig rig;
  int step = 0;
  for (auto _ : state) {
    // Alternate between two positions: a repeated position would paint nothing.
    rig.e.brushStamp(kStampX + (step++ & 1), kStampY);
    benchmark::DoNotOptimize(rig.m.gfx.drawing().plane[0][0]);
  }
}
BENCHMARK(BM_StampSize5);

void BM_StampSize5PerPixel(benchmark::State& state) {
  Rig rig;
  const TileString tile = rig.tile();
  Page& page = rig.m.gfx.drawing();
  int step = 0;
  for (auto _ : state) {
    const int x = kStampX + (step++ & 1);
    // Tile coordinates follow the page position, not the square's corner, so the pattern stays
    // aligned as the square moves: x = 301 starts at tile column 5. The lines run from 199 to 206.
    for (int line = kStampY - 4; line < kStampY + 4; ++line)
      for (int px = x; px < x + 8; ++px) page.setPixel(px, line, tilePixel(tile, px % 8, line % 8));
    benchmark::DoNotOptimize(page.plane[0][0]);
  }
}
BENCHMARK(BM_StampSize5PerPixel);

void BM_PanelSaveRestore(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) {
    rig.e.savePanelArea(kPanelX, kPanelY);
    // The restore takes no position, so it relies on the save just before it.
    rig.e.restorePanelArea();
    benchmark::DoNotOptimize(rig.m.gfx.drawing().plane[0][0]);
  }
}
BENCHMARK(BM_PanelSaveRestore);

void BM_PanelSaveRestorePerPixel(benchmark::State& state) {
  Rig rig;
  Page& page = rig.m.gfx.drawing();
  std::array<uint8_t, 128 * 128> saved{};
  // Rounds down to a byte boundary: 300 becomes 296.
  const int left = kPanelX / 8 * 8;
  auto fill = [&] {
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) page.setPixel(left + x, kPanelY + y, 15);
  };
  for (auto _ : state) {
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x)
        saved[128 * y + x] = static_cast<uint8_t>(page.pixel(left + x, kPanelY + y));
    // The second fill changes no pixel but adds another 16384 setPixel calls to the timed work.
    fill();
    fill();
    // Putting the saved pixels back gives every iteration the same page to start from.
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) page.setPixel(left + x, kPanelY + y, saved[128 * y + x]);
    benchmark::DoNotOptimize(page.plane[0][0]);
  }
}
BENCHMARK(BM_PanelSaveRestorePerPixel);

}  // namespace
}  // namespace vd
