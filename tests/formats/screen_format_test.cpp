/*
 * Checks how a pixel stream is padded to whole records of 256 bytes and which screen regions are
 * accepted.
 */
#include "formats/screen_format.h"

#include <gtest/gtest.h>

#include <numeric>

namespace vd {
namespace {

TEST(ScreenFormat, ANewFileIsWholeRecordsWhoseLastRepeatsTheOneBefore) {
  struct Case {
    size_t pixels, bytes;
  };
  for (const Case& c :
       {Case{9, 256}, Case{256, 256}, Case{272, 512}, Case{256000, 256000}, Case{513, 768}}) {
    std::vector<uint8_t> stream(c.pixels);
    std::iota(stream.begin(), stream.end(), uint8_t{1});
    const std::vector<uint8_t> file = screen_format::fileBytes(stream);
    ASSERT_EQ(file.size(), c.bytes) << c.pixels;
    for (size_t i = 0; i < c.bytes; ++i) {
      // Padding repeats the byte 256 places earlier: with 272 pixels, bytes 272 to 511 copy bytes
      // 16 to 255. A single record has nothing before it and is filled with 0.
      const uint8_t want = i < c.pixels ? stream[i] : c.bytes == 256 ? 0 : file[i - 256];
      ASSERT_EQ(file[i], want) << c.pixels << " pixels, byte " << i;
    }
  }
}

TEST(ScreenFormat, RegionsAreThePaintersOwn) {
  using screen_format::Region;
  // The order is left, right, top, bottom, and both ends belong to the region.
  EXPECT_TRUE((Region{0, 639, 0, 399}.valid()));
  EXPECT_TRUE((Region{638, 639, 398, 399}.valid()));
  EXPECT_FALSE((Region{5, 5, 0, 10}.valid()));  // at least 2 x 2
  EXPECT_FALSE((Region{0, 640, 0, 10}.valid()));
  EXPECT_FALSE((Region{-1, 10, 0, 10}.valid()));
  EXPECT_FALSE((Region{0, 10, 10, 0}.valid()));
}

}  // namespace
}  // namespace vd
