/*
 * Runs the convert subcommands on files inside FAT disk images and checks the results with
 * independent tools. A small picture is first imported to a plain folder; the same work is then
 * done through an image, and the two results must match byte for byte. mtools puts files into the
 * images and takes them out, and fsck.fat judges the file system afterwards. The tests also cover
 * names in Shift-JIS, refusals and newly made images.
 */
#include "convert_fixture.h"
#include "platform/fat_oracle.h"
#include "platform/sjis.h"

namespace vd {
namespace {

using test::ConvertFixture;
using namespace test::fatoracle;

// Where mformat puts the root directory of a 2HD disk: one reserved sector and two tables of two
// sectors of 1024 bytes; six sectors of slots.
constexpr size_t kRootOffset = 5 * 1024, kRootBytes = 6 * 1024;

// The converters on files inside disk images (IMAGE::PATH), against mtools and fsck.fat.
class DiskImageConvertTest : public ConvertFixture {
 protected:
  // A skip in SetUp keeps the test body from running, so the tests need no check of their own for
  // the tools.
  void SetUp() override {
    if (!haveTools()) GTEST_SKIP() << "mtools and fsck.fat (dosfstools) are not installed";
  }
  // The mtools helpers on files of the test's folder.
  void mformat(const std::string& name) { ASSERT_EQ(test::fatoracle::mformat(at(name), k2hd), 0); }
  // Each call goes through the same scratch file, mcopy.out, in the test's folder.
  std::string mcopyOut(const std::string& image, const std::string& inside) {
    return test::fatoracle::mcopyOut(at(image), inside, at("mcopy.out"));
  }
  // The assertion returns from this helper alone; after a failed copy the calling test goes on,
  // already marked as failed.
  void mcopyIn(const std::string& image, const std::string& file, const std::string& inside) {
    ASSERT_EQ(test::fatoracle::mcopyIn(at(image), at(file), inside), 0);
  }
  // A 2 x 2 picture in four colours, imported on a folder as the reference.
  void importReference() {
    // Opaque red, green, blue and white, in that order. The import leaves the palette REF.C16
    // beside REF.p16, and the tests below use both.
    test::writeRgbaPng(at("in.png"), 2, 2,
                       {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    ASSERT_EQ(run({"import", "@in.png", "@REF.p16", "--quiet"}).status, 0);
  }
};

TEST_F(DiskImageConvertTest, ImportIntoAnImageWritesWhatMcopyReadsAndFsckFindsClean) {
  importReference();
  mformat("disk.hdm");
  ASSERT_EQ(sh("mmd -i " + quoted(at("disk.hdm")) + " ::PICS"), 0);
  // The path is given in lower case, while mtools finds the file as PICS/SEA.P16.
  const auto r = run({"import", "@in.png", at("disk.hdm").string() + "::pics/sea.p16"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The printed region holds the first and last pixel on each axis, so two pixels give 0,1.
  EXPECT_NE(r.out.find("then type SEA,0,1,0,1"), std::string::npos) << r.out;
  EXPECT_EQ(mcopyOut("disk.hdm", "PICS/SEA.P16"), readFile(at("REF.p16")));
  EXPECT_EQ(mcopyOut("disk.hdm", "PICS/SEA.C16"), readFile(at("REF.C16")));
  EXPECT_EQ(fsckProblems(at("disk.hdm")), "");
}

TEST_F(DiskImageConvertTest, ExportAndTilesReadFilesInsideImagesOfEveryContainer) {
  importReference();
  // 1024 pattern bytes and a closing 1Ah, the DOS end-of-file mark, make 1025.
  std::vector<uint8_t> ptn(1024, 0x5A);
  ptn.push_back(0x1A);
  writeBytes("SET.PTN", ptn);
  // The reference PNGs come from plain files, so a later difference must come from reading through
  // an image.
  ASSERT_EQ(run({"export", "@REF.p16", "-o", "@ref.png", "--quiet"}).status, 0);
  ASSERT_EQ(run({"tiles", "@SET.PTN", "@ref_tiles.png", "--quiet"}).status, 0);
  mformat("disk.hdm");
  mcopyIn("disk.hdm", "REF.p16", "SEA.P16");
  mcopyIn("disk.hdm", "REF.C16", "SEA.C16");
  mcopyIn("disk.hdm", "SET.PTN", "SET.PTN");
  // The three images wrap the same sectors, so they differ in their container and not in their
  // file system.
  const std::string raw = readFile(at("disk.hdm"));
  writeFile(at("disk.fdi"), wrap(raw, Container::kFdi, k2hd));
  writeFile(at("disk.d88"), wrap(raw, Container::kD88, k2hd));
  for (const char* image : {"disk.hdm", "disk.fdi", "disk.d88"}) {
    const std::string inside = at(image).string() + "::";
    // Matching ref.png also needs SEA.C16 to be found beside the picture inside the image.
    auto r = run({"export", inside + "sea.p16", "-o", "@out.png", "--quiet"});
    ASSERT_EQ(r.status, 0) << image << ": " << r.err;
    EXPECT_EQ(readFile(at("out.png")), readFile(at("ref.png"))) << image;
    r = run({"tiles", inside + "SET.PTN", "@tiles.png", "--quiet"});
    ASSERT_EQ(r.status, 0) << image << ": " << r.err;
    EXPECT_EQ(readFile(at("tiles.png")), readFile(at("ref_tiles.png"))) << image;
  }
}

TEST_F(DiskImageConvertTest, ExportOfAnImageExportsEveryPictureOnItBesideTheImage) {
  importReference();
  mformat("disk.hdm");
  ASSERT_EQ(sh("mmd -i " + quoted(at("disk.hdm")) + " ::DEEP"), 0);
  mcopyIn("disk.hdm", "REF.p16", "ONE.P16");
  mcopyIn("disk.hdm", "REF.p16", "DEEP/TWO.P16");
  mcopyIn("disk.hdm", "REF.C16", "DEEP/TWO.C16");
  // With no output option the PNGs land beside the image, and DEEP/TWO.P16 becomes plain TWO.png,
  // without its folder.
  const auto r = run({"export", "@disk.hdm"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The export covers the whole 640 x 400 screen, although the imported picture was 2 x 2.
  EXPECT_NE(r.out.find("ONE.png: 640 x 400 pixels from " + at("disk.hdm").string() + "::ONE.P16"),
            std::string::npos)
      << r.out;
  ASSERT_EQ(run({"export", "@REF.p16", "-o", "@ref.png", "--quiet"}).status, 0);
  EXPECT_EQ(readFile(at("TWO.png")), readFile(at("ref.png")));  // with its palette beside it
  // ONE.P16 was copied without a palette, so its PNG is checked for existence and not against
  // ref.png.
  EXPECT_TRUE(fs::exists(at("ONE.png")));
}

// The painter reads the names on a disk as Shift-JIS; the command line gives and shows UTF-8.
TEST_F(DiskImageConvertTest, NamesBeyondAsciiAreShiftJisOnTheImageAndUtf8OnTheCommandLine) {
  importReference();
  mformat("disk.hdm");
  const std::string disk = at("disk.hdm").string() + "::";
  auto r = run({"import", "@in.png", disk + "絵.p16", "--quiet"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The raw directory sectors are searched, so no tool's own name conversion can hide what is
  // stored.
  const std::string root = readFile(at("disk.hdm")).substr(kRootOffset, kRootBytes);
  // A directory slot pads the name to eight bytes: the character takes two in Shift-JIS, so six
  // spaces follow before the extension.
  EXPECT_NE(root.find(sj("絵") + "      P16"), std::string::npos);
  EXPECT_NE(root.find(sj("絵") + "      C16"), std::string::npos);
  EXPECT_EQ(root.find("\xE7\xB5\xB5"), std::string::npos) << "a UTF-8 name on the disk";

  r = run({"disk", "ls", "@disk.hdm"});
  EXPECT_NE(r.out.find("  絵.P16\n"), std::string::npos) << r.out;
  r = run({"export", "@disk.hdm", "--quiet"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(run({"export", "@REF.p16", "-o", "@ref.png", "--quiet"}).status, 0);
  EXPECT_EQ(readFile(at("絵.png")), readFile(at("ref.png")));  // with its palette found beside it
  // A name with no Shift-JIS form is no DOS name.
  r = run({"import", "@in.png", disk + "😀.P16", "--quiet"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("not a DOS file name"), std::string::npos) << r.err;
}

TEST_F(DiskImageConvertTest, RefusalsNameTheFileAndTheReason) {
  importReference();
  mformat("disk.hdm");
  // The last argument marks the D88 image as write-protected.
  writeFile(at("protected.d88"), wrap(readFile(at("disk.hdm")), Container::kD88, k2hd, true));
  writeFile(at("junk.img"), std::string(5000, 'j'));
  const std::string disk = at("disk.hdm").string() + "::";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // A.P16 is not on the disk, yet the expected refusal is about replacing disk.hdm, so the output
  // is checked before the picture is looked up.
  const std::vector<Case> cases = {
      {{"export", disk + "NONE.P16", "-o", "@x.png"},
       disk + "NONE.P16: no such file in the disk image"},
      {{"import", "@in.png", disk + "NODIR/X.P16"},
       disk + "NODIR/X.P16: no such folder in the disk image"},
      {{"import", "@in.png", at("protected.d88").string() + "::X.P16"}, "is write-protected"},
      {{"export", at("junk.img").string() + "::X.P16", "-o", "@x.png"}, "no FAT file system"},
      {{"export", disk + "A.P16", "-o", "@disk.hdm"}, "would replace"},
      {{"disk", "new", "@disk.hdm"}, "exists; a new disk image is never written over a file"},
  };
  for (const Case& c : cases) {
    const auto r = run(c.args);
    EXPECT_EQ(r.status, 1) << c.args[0] << " " << c.args[1];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // The refused commands must leave the disk's file system consistent.
  EXPECT_EQ(fsckProblems(at("disk.hdm")), "");
}

TEST_F(DiskImageConvertTest, DiskNewMakesImagesThatMtoolsAndFsckAccept) {
  struct Case {
    std::vector<std::string> args;
    std::string file;
    Container container;
    const Geometry* geometry;
  };
  // The file's ending picks the container, except in the last case, where --d88 overrides .img.
  const std::vector<Case> cases = {
      {{"disk", "new", "@a.hdm"}, "a.hdm", Container::kRaw, &k2hd},
      {{"disk", "new", "@b.img", "--format", "1.44m"}, "b.img", Container::kRaw, &k144},
      {{"disk", "new", "@c.fdi"}, "c.fdi", Container::kFdi, &k2hd},
      {{"disk", "new", "@d.d88"}, "d.d88", Container::kD88, &k2hd},
      {{"disk", "new", "@e.img", "--d88"}, "e.img", Container::kD88, &k2hd},
  };
  for (const Case& c : cases) {
    const auto r = run(c.args);
    ASSERT_EQ(r.status, 0) << c.file << ": " << r.err;
    const std::string image = readFile(at(c.file));
    // Only the size is compared here, so a zero-filled disk of the same geometry will do.
    ASSERT_EQ(image.size(),
              wrap(std::string(c.geometry->bytes(), '\0'), c.container, *c.geometry).size())
        << c.file;
    // The checks below work on bare sectors, so the container is taken off first.
    writeFile(at("raw"), unwrap(image, c.container, *c.geometry));
    EXPECT_EQ(fsckProblems(at("raw")), "") << c.file;
    // Copying a file in and out again shows that the new file system can be written as well as
    // read.
    writeFile(at("x"), "mtools reads it");
    mcopyIn("raw", "x", "X.TXT");
    EXPECT_EQ(mcopyOut("raw", "X.TXT"), "mtools reads it") << c.file;
  }
  const auto ls = run({"disk", "ls", "@d.d88"});
  EXPECT_EQ(ls.status, 0);
  EXPECT_NE(ls.out.find("D88 image, FAT12, 1232 sectors of 1024 bytes"), std::string::npos)
      << ls.out;
  // One reserved sector, four of tables and six of root directory leave 1232 - 11 = 1221 sectors,
  // and 1221 x 1024 = 1250304.
  EXPECT_NE(ls.out.find("1250304 bytes free"), std::string::npos) << ls.out;
}

}  // namespace
}  // namespace vd
