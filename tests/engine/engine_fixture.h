#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "engine/cells.h"
#include "engine/private/cells.h"
#include "engine/routines.h"
#include "platform/graphics.h"
#include "platform/machine/machine.h"
#include "support/paced_host.h"

namespace vd::test {

// A machine with the routine image loaded into its work segment, as start-up leaves it (the tile
// table is the test's business).
struct EngineRig : PacedMachine {
  WorkSegment seg;
  Engine e{m, seg};

  EngineRig() { loadRoutineImage(seg); }
  Page& page() { return m.gfx.drawing(); }

  // Writes 32 bytes of tile n: row r, plane p gets bytes(r, p).
  template <typename F>
  void writeTile(int n, F bytes) {
    for (int r = 0; r < 8; ++r)
      for (int p = 0; p < 4; ++p)
        seg.setByte(static_cast<uint16_t>(tileAddress(n) + 4 * r + p), bytes(r, p));
  }
  // Palette number of pixel (column, row) of tile n in the table, repeated in both directions.
  int tilePixelAt(int n, int column, int row) const {
    const uint8_t* t = seg.bytes().data() + tileAddress(n);
    return tilePixel(TileString(t, t + kTileBytes), column % 8, row % 8);
  }
};

// A page whose pixels all differ from their neighbours' in a fixed pseudo-random way.
inline void scramble(Page& page, uint32_t seed = 12345) {
  for (auto& plane : page.plane)
    for (auto& b : plane) {
      seed = seed * 1103515245u + 12345u;
      b = static_cast<uint8_t>(seed >> 16);
    }
}

}  // namespace vd::test
