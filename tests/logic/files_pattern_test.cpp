/*
 * Checks saving and loading of pattern files from the menu down to the bytes on disk and in
 * program memory. A test fills the tile table, runs a save or load with typed answers, and then
 * compares the file, the table, the pattern name and the screen. Byte sequences with different
 * starts stand for the old and the new contents, so a byte that was not copied shows up. Failed
 * and cancelled operations must leave the pattern name as it was.
 */
#include "files_fixture.h"

namespace vd {
namespace {

using test::Ended;
namespace fs = std::filesystem;

class PatternFileTest : public test::FilesFixture {
 protected:
  // Returns a copy, so a table taken before a load can be compared with the one after it.
  std::vector<uint8_t> table() const {
    const auto t = p.seg.bytes().subspan(cell::kTileTable.offset, kTileTableBytes);
    return {t.begin(), t.end()};
  }
  // Needs at least kTileTableBytes bytes, since it reads that many without looking at the size.
  void setTable(const std::vector<uint8_t>& bytes) {
    for (int i = 0; i < kTileTableBytes; ++i)
      p.seg.setByte(static_cast<uint16_t>(cell::kTileTable.offset + i), bytes[i]);
  }
  // The step of 7 is odd, so 256 different values pass before one repeats. Start 3 gives 3, 10, 17
  // and reaches 1Ah at index 113 (3 + 791 = 794 = 3 * 256 + 26), so the data holds the end byte's
  // value too.
  static std::vector<uint8_t> counting(size_t size, int start) {
    std::vector<uint8_t> v(size);
    for (size_t i = 0; i < size; ++i) v[i] = static_cast<uint8_t>(start + 7 * i);
    return v;
  }
  // Loads from the root of A:. The name brings its own RETURN and may carry further keys.
  Ended load(const char* name) { return menu({"2", "A\r", "\r", name}); }
};

TEST_F(PatternFileTest, SavedFileIs1025BytesAndLoadsBackExactly) {
  const std::vector<uint8_t> tiles = counting(1024, 3);
  setTable(tiles);
  EXPECT_EQ(menu({"1", "A\r", "\r", "TILES\r"}), Ended::kEditLoop);
  const std::vector<uint8_t> file = readFile('A', "TILES.PTN");
  ASSERT_EQ(file.size(), 1025u);
  EXPECT_EQ(file.back(), 0x1A);
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.end() - 1), tiles);
  EXPECT_EQ(p.session.patternName(), "TILES");

  // Starts 3 and 100 differ by 97 at every index, so no old byte can pass for a loaded one.
  setTable(counting(1024, 100));
  EXPECT_EQ(load("TILES\r"), Ended::kEditLoop);
  EXPECT_EQ(table(), tiles);
  // Loading also refreshes the tile strings: tile k is the 32 bytes from 32 * k, so tile 31 is
  // bytes 992 to 1023.
  for (int k = 0; k < 32; ++k)
    EXPECT_EQ(p.tileStrings[k], std::string(tiles.begin() + 32 * k, tiles.begin() + 32 * k + 32));
  EXPECT_TRUE(rowStartsWith(70, 5, "TILES   "));
  EXPECT_FALSE(p.fileOperation.armed());
}

TEST_F(PatternFileTest, DoneAndTheNewNameAppearOnlyWhenTheSaveCompletes) {
  // Cancelling at the name is the last point before the save, and must show neither the message
  // nor a new name.
  EXPECT_EQ(menu({"1", "A\r", "\r", "~\r"}), Ended::kEditLoop);
  EXPECT_EQ(p.session.patternName(), "new");
  EXPECT_TRUE(windowEmpty());
  EXPECT_EQ(menu({"1", "A\r", "\r", "ONE\r"}), Ended::kEditLoop);
  EXPECT_TRUE(windowHas("完了"));
  EXPECT_TRUE(rowStartsWith(70, 5, "ONE     "));
}

// Files written here, not by the program: what each size leaves in the tile table and beyond it.
TEST_F(PatternFileTest, HandWrittenFilesOfEverySize) {
  struct Case {
    size_t size;
    bool endByte;  // last byte 1Ah
    size_t taken;  // bytes that reach the tile table
  };
  // A final 1Ah is left out, so a file of that byte alone changes nothing. One in the middle is
  // data: the 100-byte file holds 1Ah at index 39 (9 + 273 = 282 = 256 + 26) and is still taken
  // whole.
  const Case cases[] = {
      {1025, true, 1024},  {1024, false, 1024}, {100, false, 100},
      {1, false, 1},       {1, true, 0},        {0, false, 0},
      {1025, false, 1024}, {3000, true, 1024},  {65535, false, 1024},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = counting(c.size, 9);
    if (c.endByte) file.back() = 0x1A;
    writeFile('A', "HAND.PTN", file);
    const std::vector<uint8_t> before = counting(1024, 200);
    setTable(before);
    // Everything behind the table up to the end of the segment, to be compared after the load.
    const std::vector<uint8_t> after(p.seg.bytes().begin() + cell::kTileTable.offset + 1024,
                                     p.seg.bytes().end());
    EXPECT_EQ(load("HAND\r"), Ended::kEditLoop) << c.size;
    std::vector<uint8_t> expect = before;
    // A short file replaces just the start of the table; the rest keeps its old bytes.
    std::copy_n(file.begin(), c.taken, expect.begin());
    EXPECT_EQ(table(), expect) << c.size;
    EXPECT_TRUE(std::equal(after.begin(), after.end(),
                           p.seg.bytes().begin() + cell::kTileTable.offset + 1024))
        << "written past the tile table, size " << c.size;
    EXPECT_EQ(p.session.patternName(), "HAND");
  }
}

TEST_F(PatternFileTest, A64KiBFileIsRefusedWithoutAMessage) {
  // One byte more than the largest file loaded above, and the first length that does not fit in 16
  // bits.
  writeFile('A', "BIG.PTN", counting(65536, 1));
  const std::vector<uint8_t> before = table();
  EXPECT_EQ(load("BIG\r"), Ended::kWaiting);  // the handler waits for RETURN
  EXPECT_TRUE(rowStartsWith(0, 21, "ﾊﾟﾀｰﾝﾃﾞｰﾀｦﾛｰﾄﾞｼﾏｽ｡ﾌｧｲﾙ名? BIG"));  // not cleared
  EXPECT_FALSE(windowHas("完了"));
  EXPECT_EQ(table(), before);
  EXPECT_EQ(p.session.patternName(), "new");
  // The first RETURN ends the name, the second the handler's wait.
  EXPECT_EQ(load("BIG\r\r"), Ended::kEditLoop);
}

TEST_F(PatternFileTest, AMissingFileIsNotFound) {
  EXPECT_EQ(load("NONE\r"), Ended::kWaiting);
  EXPECT_TRUE(rowStartsWith(0, 20, "FILE NOT FOUND [RETURN]ｷｰ"));
  // The x and the space are read but do not end the wait; RETURN does.
  EXPECT_EQ(menu({"2", "A\r", "\r", "NONE\r", "x", " ", "\r"}), Ended::kEditLoop);
  EXPECT_TRUE(answeredAll());
  EXPECT_EQ(p.session.patternName(), "new");
  EXPECT_TRUE(windowEmpty());
}

TEST_F(PatternFileTest, AnEmptySaveNameShowsTheMenuAgain) {
  EXPECT_EQ(menu({"1", "A\r", "\r", "\r"}), Ended::kWaiting);
  EXPECT_TRUE(rowStartsWith(1, 20, "ﾊﾟﾀｰﾝｾｰﾌﾞ--- 1"));
  EXPECT_FALSE(p.fileOperation.armed());
  // ... and from there any choice runs, here a second save.
  EXPECT_EQ(menu({"1", "A\r", "\r", "\r", "1", "B\r", "\r", "AGAIN\r"}), Ended::kEditLoop);
  EXPECT_EQ(readFile('B', "AGAIN.PTN").size(), 1025u);
}

// Unlike an empty save name, this does not bring the menu back.
TEST_F(PatternFileTest, AnEmptyLoadNameReturnsToTheEditScreen) {
  EXPECT_EQ(load("\r"), Ended::kEditLoop);
  EXPECT_TRUE(windowEmpty());
}

TEST_F(PatternFileTest, NamesOfNineCharactersAreAskedAgain) {
  EXPECT_EQ(menu({"1", "A\r", "\r", "ABCDEFGHI\r", "ABCDEFGH\r"}), Ended::kEditLoop);
  EXPECT_TRUE(exists('A', "ABCDEFGH.PTN"));
  // One entry in the folder shows that the refused name left no file behind, not even a shortened
  // one.
  EXPECT_EQ(std::distance(fs::directory_iterator(drive('A')), fs::directory_iterator()), 1);
  EXPECT_EQ(load("ABCDEFGHI\r"), Ended::kWaiting);
  // The repeated question stands one row below the first, which was on row 21.
  EXPECT_TRUE(rowStartsWith(0, 22, "ﾊﾟﾀｰﾝﾃﾞｰﾀｦﾛｰﾄﾞｼﾏｽ｡ﾌｧｲﾙ名? "));
}

TEST_F(PatternFileTest, SavingCreatesTheDirectoryAndUsesAnExistingOne) {
  EXPECT_EQ(menu({"1", "A\r", "WORK\r", "ONE\r"}), Ended::kEditLoop);
  EXPECT_TRUE(exists('A', "WORK/ONE.PTN"));
  // The directory now exists, which must not count as an error.
  EXPECT_EQ(menu({"1", "A\r", "WORK\r", "TWO\r"}), Ended::kEditLoop);
  EXPECT_TRUE(exists('A', "WORK/TWO.PTN"));
  EXPECT_EQ(menu({"2", "A\r", "WORK\r", "ONE\r"}), Ended::kEditLoop);
  EXPECT_EQ(p.session.patternName(), "ONE");
  // Cancelling at the name keeps the new directory.
  EXPECT_EQ(menu({"1", "A\r", "NEW\r", "~\r"}), Ended::kEditLoop);
  // The directory is made before the name is asked for.
  EXPECT_TRUE(fs::is_directory(drive('A') / "NEW"));
}

TEST_F(PatternFileTest, AMissingParentIsPathNotFound) {
  // Saving makes the last directory of a path, not its missing parents.
  EXPECT_EQ(menu({"1", "A\r", "NO\\SUB\r"}), Ended::kWaiting);
  EXPECT_TRUE(rowStartsWith(0, 20, "PATH NOT FOUND [RETURN]ｷｰ"));
}

TEST_F(PatternFileTest, LoadingFromAMissingDirectoryIsNotFound) {
  // Loading makes no directory and still asks for the name; the error then speaks of the file, not
  // the path.
  EXPECT_EQ(menu({"2", "A\r", "NO\r", "X\r"}), Ended::kWaiting);
  EXPECT_TRUE(rowStartsWith(0, 20, "FILE NOT FOUND [RETURN]ｷｰ"));
}

}  // namespace
}  // namespace vd
