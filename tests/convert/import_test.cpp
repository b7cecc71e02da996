/*
 * Imports PNGs made from computed pixels and checks the picture and palette files that result, by
 * their bytes or by exporting them again and comparing pixels. Import rounds each gun to 4 bits,
 * so a colour comes back unchanged only if its levels are multiples of 17. The picture file keeps
 * no size or position, so each export back has to name the region the import filled.
 */
#include <array>
#include <cmath>
#include <random>
#include <set>

#include "convert_fixture.h"

namespace vd {
namespace {

using test::ConvertFixture;
using test::writeRgbaPng;

// Goes to the nearest multiple of 17 and does not cut: 15 becomes 17, where its top 4 bits alone
// would give 0.
uint8_t at4Bits(uint8_t level) { return static_cast<uint8_t>(std::lround(level / 17.0) * 17); }

class ImportTest : public ConvertFixture {
 protected:
  // A width x height picture of the given colours (0xRRGGBB) in a pattern, all opaque.
  std::vector<uint8_t> picture(int width, int height, const std::vector<uint32_t>& colours) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // The first row steps through the list by 7, which reaches every colour if the list's
        // length shares no factor with 7 and is no more than the width, as with 16 colours in 37
        // pixels.
        const uint32_t c = colours[(x * 7 + y * 3 + x * y) % colours.size()];
        rgba.insert(rgba.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255});
      }
    return rgba;
  }
};

TEST_F(ImportTest, ImportedAndExportedAgainIsPixelIdenticalAt12BitColour) {
  // 16 colours that are not display colours; each rounds to a different one.
  std::vector<uint32_t> colours;
  for (int i = 0; i < 16; ++i)
    colours.push_back(uint32_t(i * 17 + 5) << 16 | uint32_t(250 - i * 16) << 8 |
                      uint32_t(i * 9 + 40));
  const std::vector<uint8_t> rgba = picture(37, 23, colours);
  writeRgbaPng(at("in.png"), 37, 23, rgba);
  const auto imported = run({"import", "@in.png", "@PIC.p16", "--at", "100,50"});
  ASSERT_EQ(imported.status, 0) << imported.err;
  // First and last column, then first and last row, both ends included: 100 + 37 - 1 = 136 and 50
  // + 23 - 1 = 72.
  EXPECT_NE(imported.out.find("PIC,100,136,50,72"), std::string::npos) << imported.out;
  // 37 * 23 = 851 pixels round up to 4 records, or 1024 bytes.
  EXPECT_EQ(readBytes("PIC.p16").size(), (37u * 23 + 255) / 256 * 256);
  EXPECT_EQ(readBytes("PIC.C16").size(), 256u);
  const auto exported = run({"export", "@PIC.p16", "--region", "100,136,50,72", "-o", "@out.png"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  const RgbaImage png = readPng(at("out.png"));
  ASSERT_EQ(png.width, 37);
  ASSERT_EQ(png.height, 23);
  for (size_t i = 0; i < rgba.size(); ++i) {
    const uint8_t want = (i % 4 == 3) ? 255 : at4Bits(rgba[i]);
    ASSERT_EQ(png.rgba[i], want) << "byte " << i;
  }
}

TEST_F(ImportTest, DefaultColoursKeepTheirPaletteNumbersAndTheFileIsWhatThePainterWrites) {
  // White, black, grey 777 and red AAA0...: entries 7, 0, 8, then a new colour in the first free.
  const std::vector<uint32_t> colours = {0xFFFFFF, 0x000000, 0x777777, 0x123456};
  std::vector<uint8_t> rgba;
  for (int i = 0; i < 17 * 16; ++i) {  // 272 pixels: two records
    const uint32_t c = colours[i % 4];
    rgba.insert(rgba.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255});
  }
  writeRgbaPng(at("in.png"), 16, 17, rgba);
  ASSERT_EQ(run({"import", "@in.png", "@D.p16"}).status, 0);
  const std::vector<uint8_t> p16 = readBytes("D.p16");
  ASSERT_EQ(p16.size(), 512u);
  // 0x123456 matches no default entry, and entry 1 is the lowest number that the other three
  // colours leave free.
  const uint8_t numbers[4] = {7, 0, 8, 1};
  for (size_t i = 0; i < 272; ++i) ASSERT_EQ(p16[i], numbers[i % 4]) << i;
  // Record 2's unused offsets repeat record 1's, as the painter's save leaves them.
  for (size_t i = 16; i < 256; ++i) ASSERT_EQ(p16[256 + i], p16[i]) << i;
  const std::vector<uint8_t> c16 = readBytes("D.C16");
  EXPECT_EQ((std::vector<uint8_t>(c16.begin() + 3, c16.begin() + 6)),
            (std::vector<uint8_t>{0x11, 0x33, 0x55}));  // entry 1: the new colour at 4 bits
  // The levels stay 0x7F although the PNG had 0x77: the top 4 bits are 7 in both, so they display
  // alike.
  EXPECT_EQ((std::vector<uint8_t>(c16.begin() + 24, c16.begin() + 27)),
            (std::vector<uint8_t>{0x7F, 0x7F, 0x7F}));  // entry 8 keeps its default levels
  EXPECT_EQ(c16[48], 0x0D);
  EXPECT_EQ(c16[49], 0x0A);
}

TEST_F(ImportTest, ATransparentEndIsLeftOutOfTheFile) {
  std::vector<uint8_t> rgba = picture(10, 30, {0xFF0000, 0x0000FF});
  // The last 44 pixels go and 256 remain, exactly one record, so there is no fill that would
  // export as opaque pixels.
  for (size_t i = 256; i < 300; ++i) rgba[4 * i + 3] = 0;
  writeRgbaPng(at("in.png"), 10, 30, rgba);
  ASSERT_EQ(run({"import", "@in.png", "@T.p16"}).status, 0);
  EXPECT_EQ(readBytes("T.p16").size(), 256u);
  ASSERT_EQ(run({"export", "@T.p16", "--region", "0,9,0,29", "-o", "@t.png"}).status, 0);
  const RgbaImage png = readPng(at("t.png"));
  for (size_t i = 0; i < 300; ++i) ASSERT_EQ(png.rgba[4 * i + 3], i < 256 ? 255 : 0) << i;
  for (size_t i = 0; i < 256; ++i)
    ASSERT_EQ((std::vector<uint8_t>(png.rgba.begin() + 4 * i, png.rgba.begin() + 4 * i + 4)),
              (std::vector<uint8_t>(rgba.begin() + 4 * i, rgba.begin() + 4 * i + 4)))
        << i;
}

TEST_F(ImportTest, ReduceBringsAPhotographDownTo16DisplayColoursAndSaysHowClose) {
  // Smooth gradients with noise: thousands of colours.
  constexpr int kWidth = 160, kHeight = 100;
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0, 6);
  std::vector<uint8_t> rgba;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const double r = 128 + 100 * std::sin(x / 25.0), g = 40 + 1.8 * y,
                   b = 128 + 90 * std::cos((x + y) / 30.0);
      // Clamped before the cast, because converting a double that does not fit in uint8_t is
      // undefined.
      for (double v : {r, g, b})
        rgba.push_back(static_cast<uint8_t>(std::clamp(v + noise(random), 0.0, 255.0)));
      rgba.push_back(255);
    }
  writeRgbaPng(at("photo.png"), kWidth, kHeight, rgba);

  const auto refused = run({"import", "@photo.png", "@PH.p16"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("more than 16"), std::string::npos) << refused.err;

  const auto r = run({"import", "@photo.png", "@PH.p16", "--reduce"});
  ASSERT_EQ(r.status, 0) << r.err;
  const size_t said = r.out.find("mean error ");
  ASSERT_NE(said, std::string::npos) << r.out;
  // 11 is the length of the text searched for, with its trailing space, and stod stops at the
  // first character after the number.
  const double meanError = std::stod(r.out.substr(said + 11));
  EXPECT_GT(meanError, 0);
  EXPECT_LT(meanError, 30) << "16 colours for three smooth gradients";

  ASSERT_EQ(run({"export", "@PH.p16", "--region", "0,159,0,99", "-o", "@ph.png"}).status, 0);
  const RgbaImage png = readPng(at("ph.png"));
  std::set<uint32_t> seen;
  double error = 0;
  for (size_t i = 0; i < size_t{kWidth} * kHeight; ++i) {
    const uint32_t c = argb(png, i);
    seen.insert(c);
    for (int k = 0; k < 3; ++k) {
      const uint8_t level = png.rgba[4 * i + k];
      ASSERT_EQ(level % 17, 0) << "pixel " << i << " is not a 12-bit colour";
      // Measured against the original 8-bit levels, so it takes in the loss from rounding to 4
      // bits as well as that from having 16 colours.
      error += std::abs(int{level} - int{rgba[4 * i + k]});
    }
  }
  EXPECT_LE(seen.size(), 16u);
  // A reduction that left many of the 16 entries unused would pass the upper limit but fail this
  // one.
  EXPECT_GE(seen.size(), 12u);
  // The reported error is the error of what was written.
  EXPECT_NEAR(meanError, error / (3.0 * kWidth * kHeight), 0.01);
}

}  // namespace
}  // namespace vd
