/*
 * Checks how the convert subcommands fail and how they replace an existing output. A table of
 * command lines runs in one shared folder; each entry gives the exit status and the exact first
 * line of the error, and the folder's names must be the same before and after the command. Two
 * further tests cover outputs that replace a file: one checks that its permissions survive, the
 * other uses StagedFile directly to show that the old contents stay until commit().
 */
#include <sys/stat.h>

#include <functional>

#include "convert/staged_file.h"
#include "convert_fixture.h"

namespace vd {
namespace {

using test::ConvertFixture;
namespace fs = std::filesystem;

// A picture of `colours` colours in turn.
void writeSolidPng(const fs::path& file, int width, int height, int colours) {
  // Colour n = i % colours has red n % 16 * 17 and green n / 16 * 17. Steps of 17 repeat a 4-bit
  // value in both halves of the byte, so colours stay distinct at 4 bits a gun: number 16 is red
  // 0, green 17, and a count of 17 really gives 17 colours. The picture needs at least `colours`
  // pixels to show them all.
  std::vector<uint8_t> rgba;
  for (int i = 0; i < width * height; ++i)
    rgba.insert(rgba.end(),
                {uint8_t(i % colours % 16 * 17), uint8_t(i % colours / 16 * 17), 0, 255});
  test::writeRgbaPng(file, width, height, rgba);
}

// Gives each test a picture without a palette, a pattern, a 20 x 10 PNG in four colours and an
// empty folder.
class ErrorsTest : public ConvertFixture {
 protected:
  void SetUp() override {
    ConvertFixture::SetUp();
    writeBytes("PIC.p16", std::vector<uint8_t>(256000, 3));
    writeBytes("TILES.PTN", std::vector<uint8_t>(1025, 0x55));
    writeSolidPng(at("small.png"), 20, 10, 4);
    // Stays empty through the table test, which checks it after each command.
    fs::create_directory(at("sub"));
  }
};

// One command line with its expected failure; setUp is null when the fixture's own files are
// enough.
struct ErrorCase {
  const char* what;
  std::function<void(ErrorsTest&)> setUp;
  std::vector<std::string> args;
  // 1 for a command that was understood but could not be done, 64 for a wrong command line. The
  // region 0,640,0,10 is well formed but off the screen and gives 1; 1,2,3 lacks a number and
  // gives 64.
  int status;
  std::string message;  // the whole first line printed, "@" standing for the folder
};

// The cases share one folder and run in order, so files made by an earlier setUp are still there
// for later ones. A new case must not depend on a name being free without checking the entries
// above it.
TEST_F(ErrorsTest, EveryFailureSaysWhichFileAndWhyAndLeavesNoFile) {
  // The closing slash lets "@" stand directly before a name, as it does in the arguments.
  const std::string d = dir.string() + "/";
  // small.png is 20 pixels wide, so placed at 630 it would end at 650, beyond 640. At 2147483647
  // the same sum no longer fits a 32-bit int, and the same refusal is expected.
  const std::vector<ErrorCase> cases = {
      {"not a PNG",
       [](ErrorsTest& t) {
         // Nine bytes are enough to hold the 8-byte PNG signature, so the file is refused for its
         // content and not for being short.
         t.writeBytes("bad.png", {'h', 'e', 'l', 'l', 'o', 0, 0, 0, 0});
       },
       {"import", "@bad.png", "@OUT.p16"},
       1,
       "veldran import: @bad.png: not a PNG file"},
      {"PNG too large",
       [](ErrorsTest& t) { writeSolidPng(t.at("big.png"), 641, 2, 2); },
       {"import", "@big.png", "@OUT.p16"},
       1,
       "veldran import: @big.png: is 641 x 2 pixels, larger than the 640 x 400 screen"},
      {"too many colours",
       [](ErrorsTest& t) { writeSolidPng(t.at("many.png"), 20, 20, 17); },
       {"import", "@many.png", "@OUT.p16"},
       1,
       "veldran import: @many.png: has 17 colours at the display's 4 bits a gun, more than 16 "
       "(--reduce brings them down)"},
      {"missing PNG",
       nullptr,
       {"import", "@none.png", "@OUT.p16"},
       1,
       "veldran import: @none.png: cannot be read: No such file or directory"},
      {"beyond the screen",
       nullptr,
       {"import", "@small.png", "@OUT.p16", "--at", "630,0"},
       1,
       "veldran import: @small.png: at 630,0 reaches beyond the 640 x 400 screen"},
      {"import into a missing folder",
       nullptr,
       {"import", "@small.png", "@no/OUT.p16"},
       1,
       "veldran import: @no/OUT.p16: the folder @no does not exist"},
      {"palette of the wrong size",
       [](ErrorsTest& t) {
         // The command names just the picture; the error must name the palette found beside it,
         // which has 100 bytes instead of 256.
         t.writeBytes("BAD.p16", std::vector<uint8_t>(256));
         t.writeBytes("BAD.C16", std::vector<uint8_t>(100));
       },
       {"export", "@BAD.p16"},
       1,
       "veldran export: @BAD.C16: not a palette file: 100 bytes, expected 256"},
      {"missing picture",
       nullptr,
       {"export", "@NONE.p16"},
       1,
       "veldran export: @NONE.p16: cannot be read: No such file or directory"},
      {"empty picture",
       [](ErrorsTest& t) { t.writeBytes("EMPTY.p16", {}); },
       {"export", "@EMPTY.p16"},
       1,
       "veldran export: @EMPTY.p16: holds no picture (empty file)"},
      {"region outside the screen",
       nullptr,
       {"export", "@PIC.p16", "--region", "0,640,0,10"},
       1,
       "veldran export: --region 0,640,0,10: not a region of the screen (0 <= X1 < X2 <= 639, "
       "0 <= Y1 < Y2 <= 399)"},
      {"X1 > X2",
       nullptr,
       {"export", "@PIC.p16", "--region", "10,5,0,10"},
       1,
       "veldran export: --region 10,5,0,10: not a region of the screen (0 <= X1 < X2 <= 639, "
       "0 <= Y1 < Y2 <= 399)"},
      {"output folder that cannot be made",
       nullptr,
       {"export", "@PIC.p16", "--out-dir", "@PIC.p16/out"},
       1,
       "veldran export: @PIC.p16/out: the output folder cannot be made: Not a directory"},
      {"tiles over its own pattern",
       nullptr,
       {"tiles", "@TILES.PTN", "@TILES.PTN"},
       1,
       "veldran tiles: @TILES.PTN: would replace @TILES.PTN"},
      {"tiles over its palette",
       [](ErrorsTest& t) { t.writeBytes("PAL.C16", test::paletteFile({})); },
       {"tiles", "@TILES.PTN", "@PAL.C16", "--palette", "@PAL.C16"},
       1,
       "veldran tiles: @PAL.C16: would replace @PAL.C16"},
      {"export over the palette it was given",
       [](ErrorsTest& t) { t.writeBytes("PAL.C16", test::paletteFile({})); },
       {"export", "@PIC.p16", "--palette", "@PAL.C16", "-o", "@PAL.C16"},
       1,
       "veldran export: @PAL.C16: would replace @PAL.C16"},
      {"export over the palette beside its picture, through a link",
       [](ErrorsTest& t) {
         // The link's name differs from the palette's, so the clash shows only when the link is
         // followed. The message gives both the output as typed and the input it would destroy.
         t.writeBytes("PIC.C16", test::paletteFile({}));
         fs::create_symlink(t.at("PIC.C16"), t.at("link.png"));
       },
       {"export", "@PIC.p16", "-o", "@link.png"},
       1,
       "veldran export: @link.png: would replace @PIC.C16"},
      {"output that is a symbolic link",
       [](ErrorsTest& t) {
         // target.png is not an input of the command, so here the refusal is about the link itself
         // and not about replacing an input.
         t.writeBytes("target.png", {1, 2, 3});
         fs::create_symlink(t.at("target.png"), t.at("out.png"));
       },
       {"export", "@PIC.p16", "-o", "@out.png"},
       1,
       "veldran export: @out.png: is a symbolic link; give the file it points to"},
      {"import to a palette's name",
       nullptr,
       {"import", "@small.png", "@OUT.c16"},
       1,
       "veldran import: @OUT.c16: names a palette file; give the picture's name, ending .p16"},
      {"import at a point that overflows",
       nullptr,
       {"import", "@small.png", "@OUT.p16", "--at", "2147483647,0"},
       1,
       "veldran import: @small.png: at 2147483647,0 reaches beyond the 640 x 400 screen"},
      {"import of a folder",
       nullptr,
       {"import", "@sub", "@OUT.p16"},
       1,
       "veldran import: @sub: is a folder"},
      {"palette that is a device",
       nullptr,
       {"export", "@PIC.p16", "--palette", "/dev/zero"},
       1,
       "veldran export: /dev/zero: is a device, not a file"},
      {"picture that is a device",
       nullptr,
       {"export", "/dev/zero", "-o", "@z.png"},
       1,
       "veldran export: /dev/zero: is a device, not a file"},
      {"output is a folder",
       nullptr,
       {"export", "@PIC.p16", "-o", "@sub"},
       1,
       "veldran export: @sub: is a folder"},
      {"export over its own picture",
       nullptr,
       {"export", "@PIC.p16", "-o", "@PIC.p16"},
       1,
       "veldran export: @PIC.p16: would replace @PIC.p16"},
      {"import over its own PNG",
       nullptr,
       {"import", "@small.png", "@small.png"},
       1,
       "veldran import: @small.png: would replace @small.png"},
      {"missing pattern",
       nullptr,
       {"tiles", "@NONE.PTN", "@t.png"},
       1,
       "veldran tiles: @NONE.PTN: cannot be read: No such file or directory"},
      {"wrong command: no picture", nullptr, {"export"}, 64, "veldran export: no picture given"},
      {"wrong command: scale",
       nullptr,
       {"export", "@PIC.p16", "--scale", "9"},
       64,
       "veldran export: --scale 9: expected a whole number 1 to 8"},
      {"wrong command: region",
       nullptr,
       {"export", "@PIC.p16", "--region", "1,2,3"},
       64,
       "veldran export: --region 1,2,3: expected 4 whole numbers separated by commas"},
      {"wrong command: -o with two",
       nullptr,
       {"export", "@PIC.p16", "@PIC.p16", "-o", "@x.png"},
       64,
       "veldran export: -o takes one picture; use --out-dir"},
      {"wrong command: operands",
       nullptr,
       {"import", "@small.png"},
       64,
       "veldran import: expected IN.png OUT.p16"},
      {"wrong command: background",
       nullptr,
       {"import", "@small.png", "@OUT.p16", "--background", "#12345"},
       64,
       "veldran import: --background #12345: expected #rrggbb or a palette number 0 to 15"},
      {"wrong command: background number",
       nullptr,
       {"import", "@small.png", "@OUT.p16", "--background", "16"},
       64,
       "veldran import: --background 16: expected #rrggbb or a palette number 0 to 15"},
      {"wrong command: option",
       nullptr,
       {"tiles", "@TILES.PTN", "@t.png", "--colour"},
       64,
       "veldran tiles: unknown option --colour"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Testing a std::function that was made from nullptr gives false, so such a case goes straight
    // to its command.
    if (c.setUp) c.setUp(*this);
    // Taken after setUp, so that the case's own files do not count as leftovers of the command.
    const std::vector<std::string> before = names();
    const Run r = run(c.args);
    EXPECT_EQ(r.status, c.status);
    std::string want = c.message;
    // Each search starts again at the front, so the folder's path must not contain "@" or the loop
    // would not end. "would replace @PIC.C16" becomes "would replace " and the full path.
    for (size_t at; (at = want.find('@')) != std::string::npos;) want.replace(at, 1, d);
    // The comparison stops at the first line break, so further lines of help do not matter.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), want);
    EXPECT_EQ(r.out, "");
    // Compares names and not contents: it catches a stray output or temporary file, but not a
    // changed input.
    EXPECT_EQ(names(), before);
    // names() does not look into subfolders, so this one needs its own check.
    EXPECT_TRUE(fs::is_empty(at("sub")));
  }
}

TEST_F(ErrorsTest, AReplacedOutputKeepsItsPermissions) {
  writeBytes("PIC.png", {1, 2, 3});
  // Owner-only access differs from what a newly created file usually gets, so a replacement that
  // dropped the old mode would show.
  ASSERT_EQ(chmod(at("PIC.png").c_str(), 0600), 0);
  // With no -o, the export goes to PIC.png beside the picture, over the three bytes written above.
  ASSERT_EQ(run({"export", "@PIC.p16"}).status, 0);
  struct stat st {};
  ASSERT_EQ(stat(at("PIC.png").c_str(), &st), 0);
  // The mask drops the file-type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A readable PNG of full width proves that the old bytes were replaced and the mode was not kept
  // merely by leaving the file alone.
  EXPECT_EQ(readPng(at("PIC.png")).width, 640);
  // The list is in byte order, capitals before small letters, and has no temporary file in it.
  EXPECT_EQ(names(),
            (std::vector<std::string>{"PIC.p16", "PIC.png", "TILES.PTN", "small.png", "sub"}));
}

}  // namespace
}  // namespace vd

namespace vd {
namespace {

TEST_F(ErrorsTest, AnOutputNotCompletedLeavesTheEarlierFileWholeAndNoTemporaryFile) {
  writeBytes("OLD.png", {1, 2, 3});
  const std::vector<std::string> before = names();
  {
    // This block ends without commit(), so the destructor must remove the temporary file and leave
    // OLD.png as it was.
    StagedFile staged(at("OLD.png"));
    // writeBytes() puts the test's folder before the name, so passing the bare file name works
    // because the temporary file lies in that folder.
    writeBytes(staged.temporary().filename().string(), {9, 9});
    EXPECT_NE(names(), before);  // the temporary file is beside it
  }
  EXPECT_EQ(names(), before);
  EXPECT_EQ(readBytes("OLD.png"), (std::vector<uint8_t>{1, 2, 3}));
  {
    StagedFile staged(at("OLD.png"));
    writeBytes(staged.temporary().filename().string(), {9, 9});
    // commit() puts the temporary file in OLD.png's place, so the names match the first list again
    // while the contents are new.
    staged.commit();
  }
  EXPECT_EQ(names(), before);
  EXPECT_EQ(readBytes("OLD.png"), (std::vector<uint8_t>{9, 9}));
}

}  // namespace
}  // namespace vd
