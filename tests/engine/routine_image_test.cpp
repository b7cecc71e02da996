#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/cells.h"
#include "engine/private/cells.h"
#include "generated/version.h"

namespace vd {
namespace {

struct InitialBytes {
  uint16_t offset;
  std::vector<uint8_t> bytes;
};

// Every byte of the image that is not 0, but for the identification block.
const std::vector<InitialBytes> kInitialCells = {
    {0x10BE, {0xFF, 0xFF}},        // fill word
    {0x10C4, {0xFA, 0x0B}},        // column origin
    {0x10DA, {4}},                 // block origin selector
    {0x10E8, {4}},                 // block count
    {0x13E0, {3}},                 // last-key cell
    {0x17A0, {0x00, 0xA0}},        // text segment
    {0x17A4, {0x80, 0x01}},        // view origin
    {0x17A6, {0x80, 0x01}},        // cursor cell
    {0x17A8, {0x00, 0x26}},        // cursor byte
    {0x17AE, {1}},                 // nibble flag
    {0x17B0, {0x00, 0x26}},        // view start
    {0x17B2, {0x00, 0x26}},        // top
    {0x17B4, {0x00, 0x26}},        // table base
    {0x1B40, {0x10}},              // brush row counter
    {0x1B60, {0x1A, 0x4B, 7, 0}},  // previous brush position (215, 240)
    {0x1B69, {8}},                 // brush kind
    {0x1D66, {8}},                 // mask span
    {0x1DEA, {0xD0, 0xE0}},        // mask doubling on
    {0x20D3, {0x00, 0x26}},        // tile-address cells
    {0x2110, {8, 0, 8, 0, 7, 0, 6, 0, 4, 0, 2, 0, 0, 0}},
    {0x2120, {8, 0, 8, 0, 8, 0, 8, 0, 0, 0}},
    {0x2130, {3, 0, 2, 0, 1, 0, 0, 0}},
    {0x2140, {4, 0, 3, 0, 2, 0, 0, 0}},
    // The tile-row order table: the rows of the lines below the pointer, then above.
    {0x23F0, {0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 0}},
    {0x2400, {1, 2, 3, 4, 5, 6, 7, 0, 0, 7, 6, 5, 4, 3, 2, 1}},
    {0x2410, {2, 3, 4, 5, 6, 7, 0, 1, 1, 0, 7, 6, 5, 4, 3, 2}},
    {0x2420, {3, 4, 5, 6, 7, 0, 1, 2, 2, 1, 0, 7, 6, 5, 4, 3}},
    {0x2430, {4, 5, 6, 7, 0, 1, 2, 3, 3, 2, 1, 0, 7, 6, 5, 4}},
    {0x2440, {5, 6, 7, 0, 1, 2, 3, 4, 4, 3, 2, 1, 0, 7, 6, 5}},
    {0x2450, {6, 7, 0, 1, 2, 3, 4, 5, 5, 4, 3, 2, 1, 0, 7, 6}},
    {0x2460, {7, 0, 1, 2, 3, 4, 5, 6, 6, 5, 4, 3, 2, 1, 0, 7}},
};

TEST(RoutineImage, HoldsTheInitialCellsAndOtherwiseZero) {
  const auto image = routineImage();
  std::vector<uint8_t> expected(kImageBytes, 0);
  auto at = [](uint16_t offset) { return offset - kImageStart; };
  for (const InitialBytes& c : kInitialCells)
    std::copy(c.bytes.begin(), c.bytes.end(), expected.begin() + at(c.offset));
  const std::string ident = "VELDRAN" + std::string(kVersion);  // then zero-filled
  std::copy(ident.begin(), ident.end(), expected.begin() + at(cell::kIdentBlock.offset));

  ASSERT_EQ(image.size(), 5412u);
  for (int i = 0; i < kImageBytes; ++i)
    EXPECT_EQ(image[i], expected[i]) << std::hex << "offset " << (kImageStart + i);
}

TEST(RoutineImage, RowOrderTableRowThree) {
  const auto image = routineImage();
  const std::vector<uint8_t> row3 = {3, 4, 5, 6, 7, 0, 1, 2, 2, 1, 0, 7, 6, 5, 4, 3};
  const auto* start = image.data() + (cell::kRowOrderTable.offset + 16 * 3 - kImageStart);
  EXPECT_EQ(std::vector<uint8_t>(start, start + 16), row3);
}

TEST(RoutineImage, PanelOffsetAreaStartsAtZero) {
  const auto image = routineImage();
  for (uint16_t o = 0x108F; o <= 0x1099; ++o) EXPECT_EQ(image[o - kImageStart], 0) << o;
}

}  // namespace
}  // namespace vd
