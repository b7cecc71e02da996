#include "host/window_title.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/work_segment.h"
#include "logic/program/program.h"

namespace vd {
namespace {

TEST(WindowTitle, ShowsSizeBankAndTileFromTheWorkSegment) {
  struct Case {
    uint8_t kind, bankCell;
    uint16_t tileAddress;
    const char* title;
  };
  const Case cases[] = {
      {6, 4, seg::kTileTable + 17 * seg::kTileBytes, "veldran - size 3, bank 1, tile 17"},
      {1, 0, seg::kTileTable, "veldran - size 1, bank 0, tile 0"},
      {8, 0, seg::kTileTable + 31 * seg::kTileBytes, "veldran - size 5, bank 0, tile 31"},
      {0, 0, 0, "veldran - no size, bank 0"},
  };
  for (const Case& c : cases) {
    WorkSegment segment;
    segment.setByte(seg::kBrushKind, c.kind);
    segment.setByte(seg::kBankCell, c.bankCell);
    segment.setWord(seg::kTileAddress, c.tileAddress);
    EXPECT_EQ(windowTitle(painterGlance(segment.bytes())), c.title);
  }
}

}  // namespace
}  // namespace vd
