/*
 * Pins down the screen rows that listDirectory() prints for a host folder mapped as a DOS drive.
 * SetUp fills the folder with visible entries and with ones DOS must not show, gives the drive a
 * fixed capacity and clears the text window. The tests then read rows back through row() and
 * compare them with rows that layout() builds from columns, while freeLine() derives the closing
 * line from the sizes SetUp wrote.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos_fixture.h"
#include "platform/sjis.h"
#include "platform/text_layer.h"
#include "support/text_rows.h"

namespace vd::test {
namespace {

constexpr uint64_t kCapacity = 100000;

class DosListingTest : public DosFixture {
 protected:
  void SetUp() override {
    DosFixture::SetUp();
    writeHost(drive / "PIC1.P16", std::string(300, 'p'));
    writeHost(drive / "readme", std::string(5, 'r'));
    fs::create_directory(drive / "WORK");
    writeHost(drive / "WORK" / "X.PTN", std::string(1025, 'x'));
    // Out of DOS's sight: hidden names, a temporary save file of a live process (pid 1; it does
    // not count as used), links, long names.
    writeHost(drive / ".hidden", std::string(7, 'h'));
    writeHost(drive / ".vd-save-1-0", std::string(3, 't'));
    fs::create_symlink(base / "SECRET.PTN", drive / "LNK.PTN");
    writeHost(drive / "toolongname.txt", std::string(11, 'l'));
    // Hidden and overlong names take up space though they are not listed; the temporary save file
    // and the link do not. Sizes count to the byte, not in clusters: 1348 in all, which leaves
    // 98652 of 100000 free.
    used = 300 + 5 + 1025 + 7 + 11;
    dos.mapDrive('A', {drive, false, kCapacity});
    text.setWindow(0, kFunctionKeyRow, false);
    text.clearWindow();
  }

  std::string row(int r) const { return textRow(text, r); }
  // Builds a row from (column, text) pieces.
  static std::string layout(const std::vector<std::pair<int, std::string>>& pieces) {
    std::string s;
    for (const auto& [column, piece] : pieces) {
      // Pieces must come in rising column order, since resize() pads a short row but would cut a
      // longer one: {0, "X"} and {9, "PTN"} give X, eight spaces and PTN.
      s.resize(column, ' ');
      s += piece;
    }
    return s;
  }
  std::string freeLine() const { return std::to_string(kCapacity - used) + " Bytes free"; }

  TextLayer text;
  uint64_t used = 0;
};

TEST_F(DosListingTest, RootListsTwoEntriesARowThenTheFreeBytes) {
  dos.listDirectory("A:\\*.*", text, {});
  // Sizes are right-aligned to end at column 20, or 60 in the second entry, so "300" starts at 18
  // and "5" at 60.
  EXPECT_EQ(row(0), layout({{0, "PIC1"}, {9, "P16"}, {18, "300"}, {40, "README"}, {60, "5"}}));
  EXPECT_EQ(row(1), layout({{0, "WORK"}, {13, "<DIR>"}}));
  EXPECT_EQ(row(2), freeLine());
  EXPECT_EQ(row(3), "");
  EXPECT_EQ(text.cursorRow(), 3);
  EXPECT_EQ(text.cursorColumn(), 0);
}

TEST_F(DosListingTest, FileTextsThatNameTheSameEntries) {
  for (const char* files : {"", "A:", "A:\\", "a:*.*", "*.*", "A:\\WORK\\..\\*.*"}) {
    SCOPED_TRACE(files);
    text.clearWindow();
    dos.listDirectory(files, text, {});
    EXPECT_EQ(row(0).substr(0, 4), "PIC1");
    EXPECT_EQ(row(1).substr(0, 4), "WORK");
    EXPECT_EQ(row(2), freeLine());
  }
}

TEST_F(DosListingTest, SubfolderShowsDotEntries) {
  for (const char* files : {"A:\\WORK", "A:\\work\\", "A:\\WORK\\*.*"}) {
    SCOPED_TRACE(files);
    text.clearWindow();
    dos.listDirectory(files, text, {});
    EXPECT_EQ(row(0), layout({{0, "."}, {13, "<DIR>"}, {40, ".."}, {53, "<DIR>"}}));
    EXPECT_EQ(row(1), layout({{0, "X"}, {9, "PTN"}, {17, "1025"}}));
    EXPECT_EQ(row(2), freeLine());
  }
}

TEST_F(DosListingTest, WildcardsPickEntries) {
  struct Case {
    std::string files;
    std::string firstRow;
  };
  // A bare * has no extension and so picks names without one, README and WORK.
  const std::vector<Case> cases = {
      {"A:\\*.P16", layout({{0, "PIC1"}, {9, "P16"}, {18, "300"}})},
      {"A:\\PIC?.*", layout({{0, "PIC1"}, {9, "P16"}, {18, "300"}})},
      {"A:\\*", layout({{0, "README"}, {20, "5"}, {40, "WORK"}, {53, "<DIR>"}})},
      {"A:\\README", layout({{0, "README"}, {20, "5"}})},
      {"A:\\WORK\\*.PTN", layout({{0, "X"}, {9, "PTN"}, {17, "1025"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files);
    text.clearWindow();
    dos.listDirectory(c.files, text, {});
    EXPECT_EQ(row(0), c.firstRow);
    EXPECT_EQ(row(1), freeLine());
  }
}

TEST_F(DosListingTest, NoMatchIs53AndPrintsNothing) {
  for (const char* files :
       {"A:\\*.XYZ", "A:\\NOPE\\*.*", "A:\\NOPE", "A:\\LNK.*", "A:\\WORK\\*.P16"}) {
    SCOPED_TRACE(files);
    EXPECT_EQ(errorOf([&] { dos.listDirectory(files, text, {}); }), err::kFileNotFound);
    EXPECT_EQ(row(0), "");
  }
  // These names do not fit DOS's form, so the error is a bad name and not a missing file.
  for (const char* files : {"A:\\TOOLONGNAME.TXT", "A:\\.HIDDEN"}) {
    EXPECT_EQ(errorOf([&] { dos.listDirectory(files, text, {}); }), err::kBadFileName);
  }
}

TEST_F(DosListingTest, StopEndsTheListingEarly) {
  int asked = 0;
  dos.listDirectory("A:\\*.*", text, [&] { return ++asked == 1; });
  EXPECT_EQ(asked, 1);
  // The one question comes after the first entry is printed, and a true answer drops the free line
  // as well.
  EXPECT_EQ(row(0), layout({{0, "PIC1"}, {9, "P16"}, {18, "300"}}));
  EXPECT_EQ(row(1), "");
}

TEST_F(DosListingTest, ShiftJisAndLowerCaseHostNamesListAsDosNames) {
  fs::create_directory(drive / "SJ");
  writeHost(drive / "SJ" / "絵1.ptn", "e");
  writeHost(drive / "SJ" / "low.p16", "lo");
  dos.listDirectory("A:\\SJ\\*.*", text, {});
  EXPECT_EQ(row(1),
            layout({{0, "LOW"}, {9, "P16"}, {20, "2"}, {40, sj("絵1")}, {49, "PTN"}, {60, "1"}}));
  // A wide character takes two cells: the first holds both bytes, lead byte high, the second a
  // marker for the tail.
  EXPECT_EQ(text.cell(40, 1),
            (static_cast<uint8_t>(sj("絵")[0]) << 8) | static_cast<uint8_t>(sj("絵")[1]));
  EXPECT_EQ(text.cell(41, 1), kWideTail);
  EXPECT_EQ(text.cell(42, 1), '1');
}

TEST_F(DosListingTest, LongListingsScrollTheWindow) {
  // Adding to 100 keeps the numbers three digits long, so F100 to F159 sort by name and the last
  // row must hold F158 and F159.
  for (int i = 0; i < 60; ++i) writeHost(drive / ("F" + std::to_string(100 + i)), "");
  text.setWindow(0, 10, false);
  text.clearWindow();
  dos.listDirectory("A:\\F*", text, {});
  // 30 rows of entries and the free line went through a 10-row window.
  int freeRow = -1;
  for (int r = 0; r < 10; ++r) {
    if (row(r).find("Bytes free") != std::string::npos) freeRow = r;
  }
  ASSERT_GE(freeRow, 1);
  EXPECT_EQ(row(freeRow - 1), layout({{0, "F158"}, {20, "0"}, {40, "F159"}, {60, "0"}}));
}

}  // namespace
}  // namespace vd::test
