/*
 * Exports picture files of palette numbers to PNG and checks the pixels read back. Each test
 * writes raw .p16 bytes, and a .C16 palette where it needs one, runs the export subcommand and
 * decodes the result with readPng(). The bytes carry no size or position, so --region gives the
 * shape, and without it the whole 640 x 400 screen is taken. Expected colours come from shown()
 * for a written palette and from literal values for the default one.
 */
#include <algorithm>
#include <array>

#include "convert_fixture.h"

namespace vd {
namespace {

using test::ConvertFixture;
using test::paletteFile;
namespace fs = std::filesystem;

// Levels that are not multiples of 16, different in every gun and entry.
std::vector<std::array<uint8_t, 3>> oddLevels() {
  // The top 4 bits of red equal the entry number, so all 16 displayed colours differ and a pixel
  // drawn from the wrong entry is noticed.
  std::vector<std::array<uint8_t, 3>> levels;
  for (int e = 0; e < 16; ++e)
    levels.push_back({static_cast<uint8_t>(16 * e + 5), static_cast<uint8_t>(255 - 16 * e),
                      static_cast<uint8_t>(8 * e + 3)});
  return levels;
}

// What the display shows for the levels of an entry: the top 4 bits of each gun, times 17.
uint32_t shown(const std::array<uint8_t, 3>& l) {
  // Times 17 spreads 0 to 15 over 0 to 255. Entry 1 of oddLevels() is (21, 239, 11), whose top
  // bits are 1, 14 and 0, and gives 0xFF11EE00.
  return 0xFF000000u | uint32_t(l[0] >> 4) * 17 << 16 | uint32_t(l[1] >> 4) * 17 << 8 |
         uint32_t(l[2] >> 4) * 17;
}

using ExportTest = ConvertFixture;

TEST_F(ExportTest, AHandWrittenPictureShowsItsPaletteNumbersInTheDisplayedColours) {
  // One record over a 20 x 3 region; bytes of 16 and more are drawn as their 16th part.
  std::vector<uint8_t> image(256);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 37 + 11);
  // The edges of the rule: 16 is drawn as 16 / 16 = 1, 255 as 255 / 16 = 15, and 15 is below 16
  // and kept as it is.
  image[0] = 16;
  image[1] = 255;
  image[2] = 15;
  writeBytes("PIC.p16", image);
  writeBytes("pic.c16", paletteFile(oddLevels()));  // found without regard to case
  const auto r = run({"export", "@PIC.p16", "--region", "100,119,10,12", "-o", "@out.png"});
  ASSERT_EQ(r.status, 0) << r.err;
  const RgbaImage png = readPng(at("out.png"));
  ASSERT_EQ(png.width, 20);
  ASSERT_EQ(png.height, 3);
  const auto levels = oddLevels();
  EXPECT_EQ(argb(png, 0), shown(levels[1]));
  EXPECT_EQ(argb(png, 1), shown(levels[15]));
  EXPECT_EQ(argb(png, 2), shown(levels[15]));
  for (size_t i = 0; i < 60; ++i) {
    const int number = image[i] >= 16 ? image[i] / 16 : image[i];
    ASSERT_EQ(argb(png, i), shown(levels[number])) << "pixel " << i;
  }
}

TEST_F(ExportTest, PixelsAfterTheLastRecordAreTransparentAndAShortRecordEndsInZeros) {
  // 300 bytes: two records, the second read with zeros after its 44 bytes; the 2 x 640 region
  // has 1280 pixels, of which the file reaches 512.
  std::vector<uint8_t> image(300);
  // Values 1 to 15 and never 0, so entry 0 in the result can only come from the fill after byte
  // 299.
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(1 + i % 15);
  writeBytes("P.p16", image);
  const auto r = run({"export", "@P.p16", "--region", "0,639,5,6"});
  ASSERT_EQ(r.status, 0) << r.err;
  const RgbaImage png = readPng(at("P.png"));
  ASSERT_EQ(png.width, 640);
  ASSERT_EQ(png.height, 2);
  const std::vector<uint32_t> defaults = {0xFF000000, 0xFF0000FF, 0xFFFF0000, 0xFFFF00FF,
                                          0xFF00FF00, 0xFF00FFFF, 0xFFFFFF00, 0xFFFFFFFF,
                                          0xFF777777, 0xFF0000AA, 0xFFAA0000, 0xFFAA00AA,
                                          0xFF00AA00, 0xFF00AAAA, 0xFFAAAA00, 0xFFAAAAAA};
  for (size_t i = 0; i < 1280; ++i) {
    // Three ranges: pixels up to 299 show the file's own numbers, 300 to 511 the zero fill as
    // opaque entry 0, and those from 512 are transparent, where only alpha is checked.
    if (i >= 512) {
      ASSERT_EQ(png.rgba[4 * i + 3], 0) << "pixel " << i;
    } else {
      ASSERT_EQ(argb(png, i), i < 300 ? defaults[image[i]] : defaults[0]) << "pixel " << i;
    }
  }
}

TEST_F(ExportTest, TheWholePictureIsTheDefaultRegion) {
  std::vector<uint8_t> image(256000);
  image[639] = 7;     // (639, 0)
  image[640] = 1;     // (0, 1)
  image[255999] = 4;  // (639, 399)
  writeBytes("W.p16", image);
  ASSERT_EQ(run({"export", "@W.p16"}).status, 0);
  const RgbaImage png = readPng(at("W.png"));
  ASSERT_EQ(png.width, 640);
  ASSERT_EQ(png.height, 400);
  EXPECT_EQ(argb(png, 639), 0xFFFFFFFFu);
  EXPECT_EQ(argb(png, 640), 0xFF0000FFu);
  EXPECT_EQ(argb(png, 255999), 0xFF00FF00u);
  EXPECT_EQ(argb(png, 0), 0xFF000000u);
}

TEST_F(ExportTest, ScaleAndAspectMagnifyWithWholePixels) {
  // A 2 x 5 region: columns 0 and 1 in entries 1 and 2, rows alike.
  std::vector<uint8_t> image(256);
  for (int i = 0; i < 10; ++i) image[i] = static_cast<uint8_t>(1 + i % 2);
  writeBytes("S.p16", image);
  struct Case {
    std::vector<std::string> options;
    int width, height;
  };
  // --scale multiplies both sides, so 2 x 5 becomes 6 x 15 at 3. --aspect stretches the height by
  // 6/5: 5 rows become 6, and the 10 rows at scale 2 become 12.
  for (const Case& c : {Case{{"--scale", "3"}, 6, 15}, Case{{"--aspect"}, 2, 6},
                        Case{{"--scale", "2", "--aspect"}, 4, 12}}) {
    std::vector<std::string> args = {"export", "@S.p16", "--region", "0,1,0,4", "-o", "@s.png"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(run(args).status, 0);
    const RgbaImage png = readPng(at("s.png"));
    ASSERT_EQ(png.width, c.width);
    ASSERT_EQ(png.height, c.height);
    const int scale = c.width / 2;
    for (int y = 0; y < png.height; ++y)
      for (int x = 0; x < png.width; ++x)
        ASSERT_EQ(argb(png, y * png.width + x), x < scale ? 0xFF0000FFu : 0xFFFF0000u);
  }
}

TEST_F(ExportTest, AnEmptyPaletteFileGivesTheDefaultPaletteAndAGivenOneWins) {
  writeBytes("E.p16", std::vector<uint8_t>(256, 8));
  writeBytes("E.C16", {});
  ASSERT_EQ(run({"export", "@E.p16", "--region", "0,1,0,1"}).status, 0);
  EXPECT_EQ(argb(readPng(at("E.png")), 0), 0xFF777777u);
  writeBytes("other.C16", paletteFile(oddLevels()));
  ASSERT_EQ(run({"export", "@E.p16", "--region", "0,1,0,1", "--palette", "@other.C16"}).status, 0);
  // Entry 8 is (133, 127, 67), displayed as 0xFF887744. E.C16 is still in place, and this run
  // replaces the E.png of the first.
  EXPECT_EQ(argb(readPng(at("E.png")), 0), shown(oddLevels()[8]));
}

TEST_F(ExportTest, AFolderExportsEveryPictureInItAndABadOneDoesNotStopTheOthers) {
  fs::create_directory(at("A"));
  fs::create_directory(at("out"));
  for (const char* name : {"A/ONE.p16", "A/TWO.P16", "A/FOUR.p16"})
    writeBytes(name, std::vector<uint8_t>(256000, 2));
  writeBytes("A/THREE.p16", {});  // no data
  writeBytes("A/NOTES.TXT", {1, 2, 3});
  // THREE.p16 counts among the 4 pictures although it is empty, NOTES.TXT does not count, and
  // TWO.P16 is taken in spite of its upper-case ending.
  const auto r = run({"export", "@A", "--out-dir", "@out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("THREE.p16: holds no picture"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("1 of 4 pictures"), std::string::npos) << r.err;
  std::vector<std::string> made;
  for (const auto& e : fs::directory_iterator(at("out"))) made.push_back(e.path().filename());
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, (std::vector<std::string>{"FOUR.png", "ONE.png", "TWO.png"}));
}

TEST_F(ExportTest, AFolderWithoutPicturesIsReportedAndTheOtherPicturesAreExported) {
  fs::create_directory(at("EMPTY"));
  writeBytes("ONE.p16", std::vector<uint8_t>(256, 1));
  // 16 x 16 pixels use exactly the one record of 256 bytes. ONE.p16 comes after the folder that
  // fails, so its PNG shows that the run went on.
  const auto r = run({"export", "@EMPTY", "@ONE.p16", "--region", "0,15,0,15"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
            "veldran export: " + at("EMPTY").string() + ": holds no .p16 pictures");
  EXPECT_EQ(readPng(at("ONE.png")).width, 16);
}

}  // namespace
}  // namespace vd
