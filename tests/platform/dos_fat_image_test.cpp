/*
 * Checks the DOS file services on FAT disk images against mtools and fsck.fat, which act as
 * independent judges. In the parameterized tests SetUp makes a raw image with mtools, wraps it in
 * the container under test and maps it as drive A:. Dos works on the wrapped image while the tools
 * work on the raw file, so what one side writes reaches the other through unwrapImage() or
 * wrapRaw(). A test that has saved through Dos must therefore unwrap before it asks mtools or
 * fsck.fat. The last test does without the fixture and puts two disks into one D88 file.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/error.h"
#include "platform/fat_oracle.h"
#include "platform/text_layer.h"
#include "support/error_of.h"
#include "support/temp_folder.h"
#include "support/text_rows.h"

namespace vd::test {
namespace {

using namespace fatoracle;

constexpr int kSegmentBytes = 0x10000;
constexpr char kEnd = 0x1A;  // a memory image's end byte

// The caller fixes the seed, so a test sees the same bytes on every run. One draw gives one byte,
// the low eight bits of the 32-bit number.
std::string randomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen());
  return s;
}

struct Case {
  const Geometry* geometry;
  Container container;
};

// GoogleTest takes letters, digits and underscores in a case name, so a dot in the geometry's name
// is dropped. The enum value indexes the array, so its order must follow that of Container.
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  const char* c[] = {"raw", "fdi", "d88"};
  std::string g = info.param.geometry->name;
  std::erase(g, '.');
  return g + "_" + c[static_cast<int>(info.param.container)];
}

// An image made by mformat with files put in by mcopy, in the container of the case; drive A:
// is mapped to it.
class FatImageTest : public ::testing::TestWithParam<Case> {
 protected:
  // GTEST_SKIP here also keeps the test body from running. The drive is mapped last, after
  // wrapRaw() has written the image file it points to.
  void SetUp() override {
    if (!haveTools()) GTEST_SKIP() << "mtools and fsck.fat (dosfstools) are not installed";
    const Geometry& g = *GetParam().geometry;
    ASSERT_EQ(mformat(raw, g, "PICTURES"), 0);
    writeFile(dir / "tiles", tiles);
    writeFile(dir / "pic", picture);
    writeFile(dir / "gone", "deleted");
    ASSERT_EQ(mcopyIn(raw, dir / "tiles", "SET.PTN"), 0);
    ASSERT_EQ(sh("mmd -i " + quoted(raw) + " ::WORK"), 0);
    ASSERT_EQ(mcopyIn(raw, dir / "pic", "WORK/SEA.P16"), 0);
    // A long name (a VFAT entry before its short one) and a deleted file.
    ASSERT_EQ(mcopyIn(raw, dir / "tiles", "A long name.PTN"), 0);
    ASSERT_EQ(mcopyIn(raw, dir / "gone", "GONE.TXT"), 0);
    ASSERT_EQ(sh("mdel -i " + quoted(raw) + " ::GONE.TXT"), 0);
    wrapRaw();
    dos.mapDrive('A', {image, false, std::nullopt});
  }

  // Overwrites the image with the raw file's sectors, so anything Dos saved since the last
  // unwrapImage() is lost.
  void wrapRaw() {
    writeFile(image, wrap(readFile(raw), GetParam().container, *GetParam().geometry));
  }
  // The image's sectors back in the raw file, for mtools and fsck.fat.
  void unwrapImage() {
    writeFile(raw, unwrap(readFile(image), GetParam().container, *GetParam().geometry));
  }
  std::string mcopyOut(const std::string& name) {
    return fatoracle::mcopyOut(raw, name, dir / "out");
  }
  uint64_t mtoolsFreeBytes() {
    const fs::path out = dir / "mdir";
    sh("mdir -i " + quoted(raw) + " :: >" + quoted(out));
    std::string text = readFile(out);
    // The number before " bytes free" comes with its digits in groups, so the line is read from
    // its start and the digits alone are kept: "1 250 304 bytes free" gives 1250304.
    const size_t at = text.find(" bytes free");
    std::string digits;
    for (size_t i = text.rfind('\n', at) + 1; i < at; ++i) {
      if (text[i] >= '0' && text[i] <= '9') digits += text[i];
    }
    return std::stoull(digits);
  }
  // Returns the whole segment of 65536 bytes, zero where the load wrote nothing, so callers cut it
  // to the part they compare.
  std::string load(const std::string& path) {
    std::vector<uint8_t> segment(kSegmentBytes, 0);
    dos.memoryLoad(path, segment, 0);
    return std::string(segment.begin(), segment.end());
  }
  void save(const std::string& path, const std::string& bytes) {
    std::vector<uint8_t> segment(bytes.begin(), bytes.end());
    dos.memorySave(path, segment, 0, static_cast<int>(bytes.size()));
  }
  // Reads the file as records of one 256-byte field. Record numbers start at 1, and a last record
  // that is not full counts as well: the 9572 bytes of the picture give 38 records.
  std::string records(const std::string& path) {
    dos.openRecordFile(path, 1);
    dos.bindFields(1, {256});
    std::string all;
    for (int r = 1; r <= dos.recordCount(1); ++r) {
      dos.recordRead(1, r);
      const auto& b = dos.recordBuffer(1);
      all.append(b.begin(), b.end());
    }
    dos.close(1);
    return all;
  }
  std::vector<std::string> listing(const std::string& pattern) {
    TextLayer text;
    text.setWindow(0, kFunctionKeyRow, false);
    text.clearWindow();
    dos.listDirectory(pattern, text, [] { return false; });
    std::vector<std::string> rows;
    for (int r = 0; r < kFunctionKeyRow; ++r) {
      std::string s = textRow(text, r);
      if (!s.empty()) rows.push_back(std::move(s));
    }
    return rows;
  }

  TempFolder folder{"veldran-fat"};
  fs::path dir = folder.path();
  fs::path raw = dir / "disk.raw";
  fs::path image = dir / "disk.img";
  std::string tiles = randomBytes(1024, 1) + kEnd;
  // 37 full records and 100 bytes more, 9572 in all, so that reading has to deal with a partly
  // filled last record.
  std::string picture = randomBytes(256 * 37 + 100, 2);
  Dos dos;
};

TEST_P(FatImageTest, ReadsWhatMcopyPutInByteForByte) {
  EXPECT_EQ(load("A:\\SET.PTN").substr(0, 1024), tiles.substr(0, 1024));
  std::string expected = picture;
  expected.resize(38 * 256, '\0');  // the last record's bytes after the file's end are zeros
  EXPECT_EQ(records("A:\\WORK\\SEA.P16"), expected);
}

TEST_P(FatImageTest, ListsFilesAndFoldersWithTheFreeSpaceMtoolsGives) {
  unwrapImage();
  const std::vector<std::string> rows = listing("A:*.*");
  // The long-named file shows by its short name; the label and the deleted file not at all.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].substr(0, 8), "ALONGN~1");
  EXPECT_EQ(rows[0].substr(40, 12), "SET      PTN");
  EXPECT_EQ(rows[1].substr(0, 18), "WORK         <DIR>");
  EXPECT_EQ(rows[2], std::to_string(mtoolsFreeBytes()) + " Bytes free");
  EXPECT_EQ(dos.freeSpace("A:"), static_cast<double>(mtoolsFreeBytes()));
  const std::vector<std::string> work = listing("A:\\WORK");
  ASSERT_EQ(work.size(), 3u);
  EXPECT_EQ(work[0].substr(0, 2), ". ");
  EXPECT_EQ(work[0].substr(40, 2), "..");
  EXPECT_EQ(work[1], "SEA      P16     " + std::to_string(picture.size()));  // ends at 20
}

TEST_P(FatImageTest, WritesWhatMcopyReadsBackAndFsckFindsClean) {
  const std::string newTiles = randomBytes(1024, 3);
  const std::string replaced = randomBytes(600, 4);
  save("A:\\NEW.PTN", newTiles);  // new, in the root
  save("A:\\SET.PTN", replaced);  // replacing mtools' file
  dos.makeDirectory("A:\\MINE");
  save("A:\\MINE\\DEEP.PTN", newTiles);  // in a new folder
  const std::string pic = randomBytes(256 * 1000, 5);
  dos.openRecordFile("A:\\WORK\\SEA.P16", 1);  // replacing, a record at a time
  dos.bindFields(1, {256});
  // The new file is longer than the old one, 256000 bytes against 9572, so it has to grow as the
  // records come in. A record file gets no end byte, which the comparison with pic below shows.
  for (int r = 0; r < 1000; ++r) {
    dos.leftFill(1, 0, pic.substr(r * 256, 256));
    dos.recordWrite(1, r + 1);
  }
  dos.close(1);

  unwrapImage();
  EXPECT_EQ(mcopyOut("NEW.PTN"), newTiles + kEnd);
  EXPECT_EQ(mcopyOut("SET.PTN"), replaced + kEnd);
  EXPECT_EQ(mcopyOut("MINE/DEEP.PTN"), newTiles + kEnd);
  EXPECT_EQ(mcopyOut("WORK/SEA.P16"), pic);
  EXPECT_EQ(mcopyOut("A long name.PTN"), tiles);  // the long-named file left as it was
  EXPECT_EQ(fsckProblems(raw), "");
}

TEST_P(FatImageTest, FolderOfManyFilesGrowsAndStaysClean) {
  dos.makeDirectory("A:\\MANY");
  // A directory slot takes 32 bytes. With 512-byte sectors that is 2 * 16 + 3 = 35 files, and with
  // the . and .. entries 37 slots, more than the 32 that two sectors hold.
  const int files = 2 * static_cast<int>(GetParam().geometry->sectorBytes / 32) + 3;
  for (int i = 0; i < files; ++i) save("A:\\MANY\\F" + std::to_string(i) + ".PTN", "x");
  unwrapImage();
  EXPECT_EQ(mcopyOut("MANY/F" + std::to_string(files - 1) + ".PTN"), std::string("x") + kEnd);
  EXPECT_EQ(fsckProblems(raw), "");
}

TEST_P(FatImageTest, FullDiskAndFullRootRefuseAndKeepTheOldFile) {
  // Fill the disk with one big record file; the next save finds no cluster.
  const uint64_t free = static_cast<uint64_t>(dos.freeSpace("A:"));
  dos.openRecordFile("A:\\BIG.DAT", 1);
  dos.bindFields(1, {256});
  // r moves on even when the write fails, so after the loop the refused record is r - 1 and r - 2
  // records were written: a refusal at record 5 leaves r at 6 and 4 records on the disk.
  int r = 1;
  int failed = 0;
  while (failed == 0) failed = errorOf([&] { dos.recordWrite(1, r++); });
  EXPECT_EQ(failed, err::kDiskFull);
  EXPECT_LE(static_cast<uint64_t>(r - 2) * 256, free);
  dos.close(1);
  EXPECT_EQ(errorOf([&] { save("A:\\SET.PTN", std::string(60000, 's')); }), err::kDiskFull);
  EXPECT_EQ(load("A:\\SET.PTN").substr(0, 1024), tiles.substr(0, 1024));
  unwrapImage();
  EXPECT_EQ(mcopyOut("BIG.DAT").size(), static_cast<size_t>(r - 2) * 256);
  EXPECT_EQ(fsckProblems(raw), "");
}

TEST_P(FatImageTest, RootDirectoryFullIsDiskFull) {
  int made = 0;
  int failed = 0;
  // The empty saves use up the root directory's slots, whose number is fixed when a FAT12 disk is
  // formatted. The limit of 1000 ends the loop should no error come, and then the check of failed
  // reports it.
  while (failed == 0 && made < 1000) {
    failed = errorOf([&] { save("A:\\R" + std::to_string(made) + ".PTN", ""); });
    if (failed == 0) ++made;
  }
  EXPECT_EQ(failed, err::kDiskFull);
  unwrapImage();
  EXPECT_EQ(fsckProblems(raw), "");
}

TEST_P(FatImageTest, SameMessagesAsAFolder) {
  EXPECT_EQ(errorOf([&] { load("A:\\NONE.PTN"); }), err::kFileNotFound);
  EXPECT_EQ(errorOf([&] { load("A:\\NOPE\\X.PTN"); }), err::kFileNotFound);
  EXPECT_EQ(errorOf([&] { listing("A:\\*.XYZ"); }), err::kFileNotFound);
  EXPECT_EQ(errorOf([&] { dos.makeDirectory("A:\\WORK"); }), err::kPathExists);
  EXPECT_EQ(errorOf([&] { save("A:\\WORK", "x"); }), err::kWriteProtected);  // a folder
  Dos readOnly;
  readOnly.mapDrive('B', {image, true, std::nullopt});
  std::vector<uint8_t> segment(16, 0);
  EXPECT_EQ(errorOf([&] { readOnly.memorySave("B:\\SET.PTN", segment, 0, 4); }),
            err::kWriteProtected);
  EXPECT_EQ(errorOf([&] { readOnly.makeDirectory("B:\\NEW"); }), err::kWriteProtected);
}

TEST_P(FatImageTest, ShiftJisNamesAndReadOnlyFilesAsDosKeepsThem) {
  // A name whose first byte is E5h, which a directory slot stores as 05h (E5h marks it deleted).
  const std::string kanji = "\xE5\x9C\xB0.PTN";
  save("A:\\" + kanji, "sjis");
  EXPECT_EQ(load("A:\\" + kanji).substr(0, 4), "sjis");
  const std::vector<std::string> rows = listing("A:*.PTN");
  ASSERT_EQ(rows.size(), 3u);  // ALONGN~1 and SET, the new file, the free bytes
  EXPECT_EQ(rows[1].substr(0, 12), "\xE5\x9C\xB0      PTN");  // extension at column 9
  // A file with the read-only attribute is write-protected.
  unwrapImage();
  ASSERT_EQ(sh("mattrib -i " + quoted(raw) + " +r ::SET.PTN"), 0);
  // The drive is not mapped again, so Dos has to notice the attribute in the image file as it now
  // stands.
  wrapRaw();
  EXPECT_EQ(errorOf([&] { save("A:\\SET.PTN", "x"); }), err::kWriteProtected);
  unwrapImage();
  EXPECT_EQ(fsckProblems(raw), "");
}

// Two disks one after the other in one D88 file: @2 reaches the second, and a save there leaves
// the first as it was.
TEST(FatImageDisks, TheSecondDiskOfAD88Image) {
  if (!haveTools()) GTEST_SKIP() << "mtools and fsck.fat (dosfstools) are not installed";
  TempFolder folder{"veldran-d88-disks"};
  const fs::path dir = folder.path();
  std::string disks;
  for (const char* content : {"first", "second"}) {
    const fs::path raw = dir / "disk.raw", file = dir / "file";
    fs::remove(raw);
    writeFile(file, content);
    ASSERT_EQ(mformat(raw, k2hd), 0);
    ASSERT_EQ(mcopyIn(raw, file, "WHICH.TXT"), 0);
    disks += wrap(readFile(raw), Container::kD88, k2hd);
  }
  const fs::path image = dir / "two.d88";
  writeFile(image, disks);
  Dos dos;
  dos.mapDrive('A', {image, false, std::nullopt, 2});
  dos.openRecordFile("A:\\WHICH.TXT", 1);
  dos.bindFields(1, {6});
  dos.recordRead(1, 1);
  EXPECT_EQ(dos.fieldText(1, 0), "second");
  dos.close(1);
  std::vector<uint8_t> segment(8, 's');
  dos.memorySave("A:\\NEW.PTN", segment, 0, 8);
  const std::string after = readFile(image);
  // Both disks have the same geometry and so take the same room in the file, which lets half its
  // length mark where the second begins.
  const size_t first = disks.size() / 2;
  EXPECT_EQ(after.substr(0, first), disks.substr(0, first));
  EXPECT_NE(after.substr(first), disks.substr(first));
  writeFile(dir / "second.raw", unwrap(after.substr(first), Container::kD88, k2hd));
  EXPECT_EQ(fsckProblems(dir / "second.raw"), "");
}

// The raw container runs with four geometries. FDI is tried with k2hd alone, D88 with k2hd and
// k144.
INSTANTIATE_TEST_SUITE_P(
    Containers, FatImageTest,
    ::testing::Values(Case{&k2hd, Container::kRaw}, Case{&k144, Container::kRaw},
                      Case{&k12, Container::kRaw}, Case{&k2dd, Container::kRaw},
                      Case{&k2hd, Container::kFdi}, Case{&k2hd, Container::kD88},
                      Case{&k144, Container::kD88}),
    caseName);

}  // namespace
}  // namespace vd::test
