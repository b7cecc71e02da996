/*
 * Saves and reads .C16 palette files on drive A: and compares the bytes with the palette model.
 * The first 48 bytes hold red, green and blue for entries 0 to 15, and a save puts CR LF after
 * them. save() takes its levels from the same model that read() fills, so the tests change that
 * model between the two calls. A drive and directory must be chosen before either call, which
 * SetUp() does.
 */
#include <random>

#include "files_fixture.h"

namespace vd {
namespace {

class PaletteFileTest : public test::FilesFixture {
 protected:
  // The answers are queued before the menu runs, because it takes them as its input. The assertion
  // stops a test whose menu is still waiting for more.
  void SetUp() override {
    FilesFixture::SetUp();
    answer({"A\r", "\r"});  // drive A:, its root
    ASSERT_EQ(run([this] { p.menu.askDriveAndDirectory(); }), test::Ended::kReturned);
  }
  PaletteModel& pal = p.palette;

  // A palette whose levels are not multiples of 16.
  void oddLevels() {
    // Entry 1 becomes (17, 250, 10). The display code keeps only high nibbles, so levels like
    // these would not survive a save made from the display colours.
    PaletteModel::Table levels;
    for (int e = 0; e < 16; ++e)
      levels[e] = {static_cast<uint8_t>(17 * e), static_cast<uint8_t>(255 - 5 * e),
                   static_cast<uint8_t>(3 + 7 * e)};
    pal.loadTable(levels);
  }
  // Flattens the table in file order, 16 entries of 3 levels giving 48 bytes.
  std::vector<uint8_t> levelsOf(const PaletteModel::Table& t) const {
    std::vector<uint8_t> v;
    for (const auto& entry : t) v.insert(v.end(), entry.begin(), entry.end());
    return v;
  }
};

TEST_F(PaletteFileTest, ANewFileIsOneRecordOfLevelsAndCrLf) {
  oddLevels();
  p.paletteFile.save("PIC");
  const std::vector<uint8_t> file = readFile('A', "PIC.C16");
  // Asserted, not just expected, because the checks below index into the file.
  ASSERT_EQ(file.size(), 256u);
  const std::vector<uint8_t> levels = levelsOf(pal.table());
  EXPECT_TRUE(std::equal(levels.begin(), levels.end(), file.begin()));
  EXPECT_EQ(file[48], 0x0D);
  EXPECT_EQ(file[49], 0x0A);
  EXPECT_TRUE(std::all_of(file.begin() + 50, file.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(PaletteFileTest, SavingOverAFileKeepsEverythingAfterTheFirst50Bytes) {
  // 700 is 2 * 256 + 188, so the size check also notices a save that rounds the file up to whole
  // records.
  std::vector<uint8_t> old(700);
  for (size_t i = 0; i < old.size(); ++i) old[i] = static_cast<uint8_t>(i * 13 + 1);
  writeFile('A', "PIC.C16", old);
  oddLevels();
  p.paletteFile.save("PIC");
  const std::vector<uint8_t> file = readFile('A', "PIC.C16");
  ASSERT_EQ(file.size(), old.size());
  const std::vector<uint8_t> levels = levelsOf(pal.table());
  EXPECT_TRUE(std::equal(levels.begin(), levels.end(), file.begin()));
  EXPECT_EQ(file[48], 0x0D);
  EXPECT_EQ(file[49], 0x0A);
  EXPECT_TRUE(std::equal(old.begin() + 50, old.end(), file.begin() + 50));
}

TEST_F(PaletteFileTest, AHandWrittenFileSetsEveryEntryAndTheDisplay) {
  // The 0xEE filler also stands where a saved file has CR LF, so reading must not depend on that
  // mark.
  std::vector<uint8_t> file(256, 0xEE);
  for (int i = 0; i < 48; ++i) file[i] = static_cast<uint8_t>(5 * i + 2);
  writeFile('A', "PIC.C16", file);
  pal.openAt(6);
  p.paletteFile.read("PIC");
  for (int e = 0; e < 16; ++e) {
    // Entry 7 takes bytes 21 to 23, which are 107, 112 and 117, and its display code is 0x767.
    const std::array<uint8_t, 3> expect = {file[3 * e], file[3 * e + 1], file[3 * e + 2]};
    EXPECT_EQ(pal.table()[e], expect) << e;
    EXPECT_EQ(m.gfx.paletteEntry(e), PaletteModel::code(expect[0], expect[1], expect[2]));
  }
  EXPECT_EQ(pal.entry(), 6);
}

TEST_F(PaletteFileTest, ReadingCancelsAPendingDefaultReload) {
  writeFile('A', "PIC.C16", std::vector<uint8_t>(256, 0x40));
  pal.chooseReload(0);
  p.paletteFile.read("PIC");
  EXPECT_EQ(pal.reload(), -1);
  // Only a pending 0 is cancelled by reading; 255 must stay.
  pal.chooseReload(255);
  p.paletteFile.read("PIC");
  EXPECT_EQ(pal.reload(), 255);
}

TEST_F(PaletteFileTest, SavedLevelsReadBackUnchanged) {
  oddLevels();
  const PaletteModel::Table saved = pal.table();
  p.paletteFile.save("PIC");
  // Without this the last check would pass even if read() did nothing.
  pal.loadDefault();
  p.paletteFile.read("PIC");
  EXPECT_EQ(pal.table(), saved);
}

TEST_F(PaletteFileTest, AShortFileTurnsTheMissingEntriesBlack) {
  writeFile('A', "PIC.C16", std::vector<uint8_t>(10, 0xFF));  // entries 0-2 and red of 3
  p.paletteFile.read("PIC");
  EXPECT_EQ(pal.table()[2], (std::array<uint8_t, 3>{255, 255, 255}));
  EXPECT_EQ(pal.table()[3], (std::array<uint8_t, 3>{255, 0, 0}));
  for (int e = 4; e < 16; ++e) {
    EXPECT_EQ(pal.table()[e], (std::array<uint8_t, 3>{0, 0, 0})) << e;
    EXPECT_EQ(m.gfx.paletteEntry(e), 0);
  }
}

TEST_F(PaletteFileTest, AMissingOrEmptyFileLeavesThePalette) {
  oddLevels();
  // No bytes at all must change nothing, unlike a short file, whose missing levels become 0.
  const PaletteModel::Table before = pal.table();
  const auto shownBefore = m.gfx.palette();
  p.paletteFile.read("PIC");  // missing: created empty
  EXPECT_TRUE(exists('A', "PIC.C16"));
  EXPECT_EQ(readFile('A', "PIC.C16").size(), 0u);
  p.paletteFile.read("PIC");  // now empty
  EXPECT_EQ(pal.table(), before);
  EXPECT_EQ(m.gfx.palette(), shownBefore);
}

TEST_F(PaletteFileTest, LongAndRandomFilesUseOnlyTheirFirst48Bytes) {
  // The fixed seed gives the same bytes on every run.
  std::mt19937 random(7);
  // The sizes run from one byte past the levels, through exactly 256 and one more, to many
  // records.
  for (size_t size : {49u, 256u, 257u, 5000u}) {
    std::vector<uint8_t> file(size);
    for (uint8_t& b : file) b = static_cast<uint8_t>(random());
    writeFile('A', "PIC.C16", file);
    p.paletteFile.read("PIC");
    EXPECT_EQ(levelsOf(pal.table()), std::vector<uint8_t>(file.begin(), file.begin() + 48)) << size;
    EXPECT_FALSE(m.dos.isOpen(2));
  }
}

}  // namespace
}  // namespace vd
