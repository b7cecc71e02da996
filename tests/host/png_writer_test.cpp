/*
 * Writes frames with writePng, reads them back through libpng's simplified API and compares the
 * pixels, and for indexed files also the raw header bytes. Frames are 640 by 400 pixels of
 * 0xRRGGBB values. Files that cannot be created must give a false result from both the PNG and the
 * PGM writer.
 */
#include "host/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "support/temp_folder.h"

namespace vd {
namespace {

namespace fs = std::filesystem;

fs::path testFile(const std::string& name) {
  // One folder serves all calls, so a file written under the same name again replaces the earlier
  // one.
  static const test::TempFolder dir("veldran-png-writer");  // removed at the suite's end
  return dir.path() / name;
}

TEST(PngWriter, FrameReadsBackAsRgb) {
  auto frame = std::make_unique<Composer::Frame>();
  frame->fill(0x102030);
  (*frame)[0] = 0xFF0000;
  (*frame)[kScreenWidth * kScreenHeight - 1] = 0x00FF80;
  const fs::path file = testFile("frame.png");
  ASSERT_TRUE(writePng(file, *frame));

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, file.c_str()));
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 400u);
  // Beginning the read fills in the file's own format, so the wanted one is set after it and
  // before the buffer is sized.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  EXPECT_EQ(std::vector<uint8_t>(rgb.begin(), rgb.begin() + 6),
            (std::vector<uint8_t>{0xFF, 0x00, 0x00, 0x10, 0x20, 0x30}));
  EXPECT_EQ(std::vector<uint8_t>(rgb.end() - 3, rgb.end()), (std::vector<uint8_t>{0, 0xFF, 0x80}));
}

// The file is indexed at the depth the colours need, and decodes to the frame exactly.
TEST(PngWriter, IndexedFileDecodesToTheFrame) {
  struct Case {
    int colours;
    int bitDepth;  // of the IHDR chunk
    int colourType;
  };
  // The cases sit at the limits: 2 colours fit in 1 bit and 16 in 4, 17 already need 8, and 300
  // exceed a 256-entry palette, which leaves truecolour (type 2).
  const Case cases[] = {{2, 1, 3}, {16, 4, 3}, {17, 8, 3}, {256, 8, 3}, {300, 8, 2}};
  for (const Case& c : cases) {
    auto frame = std::make_unique<Composer::Frame>();
    for (size_t i = 0; i < frame->size(); ++i) {
      // The low byte of k becomes red and the rest green, so that colours past 255 stay distinct:
      // 299 is 0x12B and gives 0x2B0140.
      const uint32_t k = static_cast<uint32_t>((i / 7 + i / kScreenWidth) % c.colours);
      (*frame)[i] = (k & 0xFF) << 16 | (k >> 8) << 8 | 0x40;
    }
    const fs::path file = testFile("indexed.png");
    ASSERT_TRUE(writePng(file, *frame));
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> head(26);
    in.read(reinterpret_cast<char*>(head.data()), 26);
    // The signature takes 8 bytes, the chunk's length and type 8 more, and width and height
    // another 8, which puts the bit depth at byte 24.
    EXPECT_EQ(head[24], c.bitDepth) << c.colours << " colours";
    EXPECT_EQ(head[25], c.colourType) << c.colours << " colours";

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, file.c_str()));
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    size_t differing = 0;
    for (size_t i = 0; i < frame->size(); ++i) {
      const uint32_t decoded = uint32_t{rgb[3 * i]} << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
      differing += decoded != (*frame)[i];
    }
    EXPECT_EQ(differing, 0u) << c.colours << " colours";
  }
}

TEST(PngWriter, UnwritablePlacesAnswerFalse) {
  auto frame = std::make_unique<Composer::Frame>();
  // Neither parent folder exists, so the file cannot be opened.
  const fs::path file = testFile("no") / "such" / "f.png";
  EXPECT_FALSE(writePng(file, *frame));
  EXPECT_FALSE(writePgm(file, Page{}));
}

}  // namespace
}  // namespace vd
