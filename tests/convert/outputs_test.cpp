#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "convert_fixture.h"

namespace vd {
namespace {

using test::ConvertFixture;
using test::writeRgbaPng;
namespace fs = std::filesystem;

class OutputsTest : public ConvertFixture {
 protected:
  void SetUp() override {
    ConvertFixture::SetUp();
    writeBytes("PIC.p16", std::vector<uint8_t>(256000, 3));
  }
  // The lines of a text.
  static std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  std::string named(std::string text) const {
    for (size_t at; (at = text.find('@')) != std::string::npos;)
      text.replace(at, 1, dir.string() + "/");
    return text;
  }
};

// Pictures that would be written to one PNG, also when their names differ only in case, are
// all refused, each message naming another of them; the rest of the batch goes on.
TEST_F(OutputsTest, PicturesThatWouldShareAnOutputAreRefusedNamingEachOther) {
  fs::create_directories(at("A"));
  fs::create_directories(at("B"));
  writeBytes("A/PIC.p16", std::vector<uint8_t>(256, 1));
  writeBytes("A/PIC.P16", std::vector<uint8_t>(256, 2));
  writeBytes("B/PIC.p16", std::vector<uint8_t>(256, 4));
  writeBytes("B/OTHER.p16", std::vector<uint8_t>(256, 5));
  const Run batch = run({"export", "@A", "@B", "--out-dir", "@out", "--region", "0,15,0,15"});
  EXPECT_EQ(batch.status, 1);
  EXPECT_EQ(lines(batch.err),
            (std::vector<std::string>{
                named("veldran export: @A/PIC.P16: would be written to @out/PIC.png, as "
                      "@A/PIC.p16 would; export it on its own with -o"),
                named("veldran export: @A/PIC.p16: would be written to @out/PIC.png, as "
                      "@A/PIC.P16 would; export it on its own with -o"),
                named("veldran export: @B/PIC.p16: would be written to @out/PIC.png, as "
                      "@A/PIC.P16 would; export it on its own with -o"),
                "veldran export: 3 of 4 pictures could not be exported"}));
  EXPECT_EQ(batch.out, named("@out/OTHER.png: 16 x 16 pixels from @B/OTHER.p16\n"));
  EXPECT_FALSE(fs::exists(at("out/PIC.png")));
  // A folder alone, its two spellings beside each other.
  EXPECT_EQ(run({"export", "@A", "--region", "0,15,0,15"}).status, 1);
  EXPECT_FALSE(fs::exists(at("A/PIC.png")));
}

// Each file written gets a line; --quiet leaves them out; a missing --out-dir is made.
TEST_F(OutputsTest, EveryFileWrittenIsReportedUnlessQuiet) {
  writeBytes("SET.PTN", std::vector<uint8_t>(1025, 0x55));
  std::vector<uint8_t> rgba;
  for (int i = 0; i < 20 * 10; ++i) rgba.insert(rgba.end(), {255, 0, 0, 255});
  writeRgbaPng(at("red.png"), 20, 10, rgba);
  const Run exported = run({"export", "@PIC.p16", "--out-dir", "@made/for/it"});
  EXPECT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.out, named("@made/for/it/PIC.png: 640 x 400 pixels from @PIC.p16\n"));
  const Run tiles = run({"tiles", "@SET.PTN", "@set.png", "--scale", "1"});
  EXPECT_EQ(tiles.out, named("@set.png: 392 x 72 pixels, the 32 tiles of @SET.PTN\n"));
  const Run imported = run({"import", "@red.png", "@sprite.p16", "--at", "320,200"});
  EXPECT_EQ(lines(imported.out),
            (std::vector<std::string>{
                named("@sprite.p16: 20 x 10 pixels, 1 colours"), named("@sprite.C16: its palette"),
                "to load it where it belongs: at the painter's screen load press SHIFT+RETURN at "
                "the directory prompt, then type SPRITE,320,339,200,209 and RETURN at the name "
                "prompt"}));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"export", "@PIC.p16", "--quiet"},
        {"tiles", "@SET.PTN", "@set.png", "--quiet"},
        {"import", "@red.png", "@sprite.p16", "--quiet"}}) {
    const Run quiet = run(args);
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.out + quiet.err, "");
  }
}

// A picture that fills less than the screen, exported without --region, comes with a warning
// that says what to give.
TEST_F(OutputsTest, APartialPictureWithoutARegionWarnsAndSaysWhichRegionToGive) {
  writeBytes("PART.p16", std::vector<uint8_t>(5000, 1));
  const Run r = run({"export", "@PART.p16"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, named("veldran export: @PART.p16: holds 5120 pixels, not a whole screen; if it "
                         "was saved from a part of the screen, give that part as --region "
                         "X1,X2,Y1,Y2 (the numbers it was saved with), e.g. --region 0,639,0,7 "
                         "for whole rows\n"));
  EXPECT_EQ(run({"export", "@PART.p16", "--region", "0,79,0,63"}).err, "");
  EXPECT_EQ(run({"export", "@PIC.p16"}).err, "");
}

// See-through pixels are put on the background, blended by their alpha: white unless told.
TEST_F(OutputsTest, SeeThroughPixelsArePutOnTheBackground) {
  // Red; a clear pixel in the middle; a half-clear black one.
  std::vector<uint8_t> rgba;
  for (int i = 0; i < 4 * 4; ++i) rgba.insert(rgba.end(), {255, 0, 0, 255});
  rgba[4 * 5 + 3] = 0;
  rgba[4 * 6 + 0] = 0;
  rgba[4 * 6 + 3] = 128;
  writeRgbaPng(at("icon.png"), 4, 4, rgba);
  struct Case {
    std::vector<std::string> option;
    uint32_t clear, half;  // the colours the two pixels come out in, 0xRRGGBB
    std::string said;
  };
  const std::vector<Case> cases = {
      {{},
       0xFFFFFF,
       0x777777,
       ", 2 see-through pixels put on white #ffffff (--background chooses another colour)"},
      {{"--background", "#0000ff"}, 0x0000FF, 0x000077, ", 2 see-through pixels put on #0000ff"},
      {{"--background", "4"}, 0x00FF00, 0x007700, ", 2 see-through pixels put on #00ff00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    std::vector<std::string> args = {"import", "@icon.png", "@ICON.p16"};
    args.insert(args.end(), c.option.begin(), c.option.end());
    const Run r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines(r.out)[0], named("@ICON.p16: 4 x 4 pixels, 3 colours" + c.said));
    ASSERT_EQ(run({"export", "@ICON.p16", "--region", "0,3,0,3", "-o", "@back.png"}).status, 0);
    const RgbaImage png = readPng(at("back.png"));
    EXPECT_EQ(argb(png, 0), 0xFFFF0000u);
    EXPECT_EQ(argb(png, 5), 0xFF000000u | c.clear);
    EXPECT_EQ(argb(png, 6), 0xFF000000u | c.half);
  }
}

// Names up to the file system's longest work: the temporary name does not grow with the name.
TEST_F(OutputsTest, TheLongestNameTheFileSystemTakesWorks) {
  const std::string longest = std::string(251, 'x') + ".png";
  const Run r = run({"export", "@PIC.p16", "-o", "@" + longest, "--quiet"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readPng(at(longest)).width, 640);
}

// Replacing a file keeps its owner, group and mode, even for root.
TEST_F(OutputsTest, AReplacedFileKeepsItsOwner) {
  writeBytes("PIC.png", {1, 2, 3});
  ASSERT_EQ(chmod(at("PIC.png").c_str(), 0640), 0);
  if (geteuid() != 0) {
    GTEST_SKIP() << "not root: replacing another user's file cannot be tried";
  }
  constexpr uid_t kOther = 12345;
  ASSERT_EQ(chown(at("PIC.png").c_str(), kOther, kOther), 0);
  ASSERT_EQ(run({"export", "@PIC.p16"}).status, 0);
  struct stat st {};
  ASSERT_EQ(stat(at("PIC.png").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kOther);
  EXPECT_EQ(st.st_gid, kOther);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(readPng(at("PIC.png")).width, 640);
}

// A write that fails says why; the earlier file stays and no temporary file is left.
TEST_F(OutputsTest, AFailedWriteSaysWhyAndLeavesTheEarlierFile) {
  writeBytes("PIC.png", {1, 2, 3});
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
  rlimit small = old;
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const Run r = run({"export", "@PIC.p16"});
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, named("veldran export: @PIC.png: cannot be written: File too large\n"));
  EXPECT_EQ(readBytes("PIC.png"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(names(), (std::vector<std::string>{"PIC.p16", "PIC.png"}));
}

// A file that could not be written in place is not replaced either, as in the painter's saves.
// Root may write any file, so as root the export runs as another user in a child process.
TEST_F(OutputsTest, AReadOnlyFileIsRefusedWithTheReason) {
  writeBytes("PIC.png", {1, 2, 3});
  ASSERT_EQ(chmod(at("PIC.png").c_str(), 0444), 0);
  std::string err;
  if (geteuid() != 0) {
    err = run({"export", "@PIC.p16"}).err;
  } else {
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(ends[0]);
      if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
      const std::string said = run({"export", "@PIC.p16"}).err;
      _exit(write(ends[1], said.data(), said.size()) < 0 ? 3 : 0);
    }
    close(ends[1]);
    char buffer[512];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) err.append(buffer, n);
    close(ends[0]);
    int status = -1;
    waitpid(child, &status, 0);
    ASSERT_EQ(status, 0);
  }
  EXPECT_EQ(err, named("veldran export: @PIC.png: cannot be written: Permission denied\n"));
  EXPECT_EQ(readBytes("PIC.png"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(names(), (std::vector<std::string>{"PIC.p16", "PIC.png"}));
}

// After "--" every argument is a file, however it begins.
TEST_F(OutputsTest, AfterTwoDashesAnArgumentIsAFile) {
  std::vector<uint8_t> rgba;
  for (int i = 0; i < 4; ++i) rgba.insert(rgba.end(), {0, 0, 0, 255});
  writeRgbaPng(at("-x.png"), 2, 2, rgba);
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  const Run r = run({"import", "--quiet", "--", "-x.png", "-x.p16"});
  fs::current_path(before);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(at("-x.p16")));
  EXPECT_TRUE(fs::exists(at("-x.C16")));
}

}  // namespace
}  // namespace vd
