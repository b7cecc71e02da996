/*
 * Drives the picture save and load of the file menu with scripted answers, then checks the files
 * on drive A, the pixels of page 0, the palette, the messages and the session's picture name. A
 * save writes the region's pixels to a .P16 file, one byte each, row by row in records of 256
 * bytes, with the palette in a .C16 file beside it; a load reads that stream back into whatever
 * region is asked for. A run ending in kEditLoop finished its operation, while kWaiting means the
 * program still asked for a key when the answers ran out. Runs within one test share the program,
 * the machine and the drives, so loops reset what the previous case left behind.
 */
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "files_fixture.h"
#include "platform/text_layer.h"

namespace vd {
namespace {

using test::Ended;
namespace fs = std::filesystem;

class ScreenFileTest : public test::FilesFixture {
 protected:
  // The picture being saved and loaded is page 0, while the tests expect page 1 to be the shown
  // one once the menu has run.
  Page& picture() { return m.gfx.page(0); }
  void paint() {
    // The x / 7 term keeps a row from simply repeating every 16 pixels, so shifted columns are
    // noticed. At (10, 20) the sum is 50 + 60 + 1 = 111, which gives colour 15.
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) picture().setPixel(x, y, (x * 5 + y * 3 + x / 7) % 16);
  }
  // Saves with SHIFT held at the name prompt, so that a region is typed with the name.
  Ended saveRegion(const char* nameAndRegion, std::initializer_list<const char*> more = {}) {
    // 3 chooses the save and A the drive. The RETURN typed under SHIFT answers the directory
    // question, and the name question after it then takes NAME,X1,X2,Y1,Y2. Whatever is in "more"
    // follows the name, such as y for an overwrite.
    answer({"3", "A\r"});
    answerHolding("\r", {key::kShift});
    answer({nameAndRegion});
    answer(more);
    return run([this] { return p.menu.open(); });
  }
  Ended loadRegion(const char* nameAndRegion) {
    // The n declines to save the present picture, a question that only the load asks before the
    // drive.
    answer({"4", "n", "A\r"});
    answerHolding("\r", {key::kShift});
    answer({nameAndRegion});
    return run([this] { return p.menu.open(); });
  }
  // Reads both bounds inclusively, row by row, which is the order of the bytes in an image file:
  // 10 to 12 by 20 to 22 gives nine values, the fourth being pixel (10, 21). Comparisons with file
  // contents depend on this order.
  std::vector<uint8_t> pixels(int x1, int x2, int y1, int y2) {
    std::vector<uint8_t> v;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) v.push_back(static_cast<uint8_t>(picture().pixel(x, y)));
    return v;
  }
  void expectFullRegion() {
    EXPECT_EQ(p.screen.region().firstX, 0);
    EXPECT_EQ(p.screen.region().lastX, 639);
    EXPECT_EQ(p.screen.region().firstY, 0);
    EXPECT_EQ(p.screen.region().lastY, 399);
  }
};

TEST_F(ScreenFileTest, AThreeByThreeRegionIsOneRecordWithZerosAfterIt) {
  paint();
  EXPECT_EQ(saveRegion("R3,10,12,20,22\r"), Ended::kEditLoop);
  const std::vector<uint8_t> file = readFile('A', "R3.P16");
  ASSERT_EQ(file.size(), 256u);
  const std::vector<uint8_t> region = pixels(10, 12, 20, 22);
  EXPECT_TRUE(std::equal(region.begin(), region.end(), file.begin()));
  // Nine pixels fill nine bytes, and the other 247 of the record must be zeros.
  EXPECT_TRUE(std::all_of(file.begin() + 9, file.end(), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(readFile('A', "R3.C16").size(), 256u);
  EXPECT_EQ(p.session.pictureName(), "R3");
  EXPECT_TRUE(rowStartsWith(6, 23, "完了"));
  EXPECT_TRUE(rowStartsWith(70, 3, "R3      "));
  EXPECT_EQ(m.gfx.shownPage(), 1);
  EXPECT_EQ(m.text.windowTop(), 19);
  EXPECT_FALSE(m.text.cursorVisible());
  EXPECT_FALSE(m.dos.isOpen(1));
  EXPECT_FALSE(m.dos.isOpen(2));
  // The typed region holds for one save only; if it stayed, the next whole-picture save would
  // write just those nine pixels.
  expectFullRegion();
}

TEST_F(ScreenFileTest, ALastPartialRecordRepeatsTheRecordBefore) {
  paint();
  EXPECT_EQ(saveRegion("R16,100,115,50,66\r"), Ended::kEditLoop);  // 16 x 17 = 272 pixels
  const std::vector<uint8_t> file = readFile('A', "R16.P16");
  ASSERT_EQ(file.size(), 512u);
  const std::vector<uint8_t> region = pixels(100, 115, 50, 66);
  EXPECT_TRUE(std::equal(region.begin(), region.begin() + 256, file.begin()));
  EXPECT_TRUE(std::equal(region.begin() + 256, region.end(), file.begin() + 256));
  // The second record gets only 16 pixels. Its other 240 bytes still hold what the first record
  // had at the same positions, so file bytes 272 to 511 equal bytes 16 to 255.
  EXPECT_TRUE(std::equal(file.begin() + 16, file.begin() + 256, file.begin() + 256 + 16));
}

TEST_F(ScreenFileTest, TheWholePictureIs1000RecordsAndLoadsBackWithItsPalette) {
  paint();
  // The pattern gives 3 at this corner, so a 13 here shows that the last byte of record 1000 is
  // saved and drawn.
  picture().setPixel(639, 399, 13);
  const Page saved = picture();
  PaletteModel::Table palette = p.palette.table();
  palette[5] = {0x13, 0x57, 0x9B};
  palette[13] = {0xF1, 0x0E, 0x81};
  p.palette.loadTable(palette);
  EXPECT_EQ(menu({"3", "A\r", "\r", "WHOLE\r"}), Ended::kEditLoop);
  // 640 x 400 pixels make 256000 bytes, exactly 1000 records with nothing left over.
  EXPECT_EQ(readFile('A', "WHOLE.P16").size(), 256000u);

  // Picture and palette are both wiped, so that what is compared below can only come from the
  // files.
  picture().fill(7);
  p.palette.loadDefault();
  EXPECT_EQ(menu({"4", "n", "A\r", "\r", "WHOLE\r"}), Ended::kEditLoop);
  EXPECT_EQ(picture().plane, saved.plane);
  EXPECT_EQ(picture().pixel(639, 399), 13);
  EXPECT_EQ(p.palette.table(), palette);
  // The table keeps all eight bits of a level, but the hardware entry takes the upper four, with
  // the second level first: F1, 0E, 81 becomes 0, F, 8.
  EXPECT_EQ(m.gfx.paletteEntry(13), 0x0F8);
  EXPECT_EQ(p.session.pictureName(), "WHOLE");
  EXPECT_TRUE(rowStartsWith(6, 23, "完了"));
  EXPECT_EQ(m.gfx.shownPage(), 1);
  EXPECT_FALSE(m.dos.isOpen(1));
}

TEST_F(ScreenFileTest, SavingOverALongerFileKeepsItsLaterRecords) {
  std::vector<uint8_t> old(2000);
  // The period of 251 differs from the record size, so a record written to the wrong place would
  // not match the old contents by chance.
  for (size_t i = 0; i < old.size(); ++i) old[i] = static_cast<uint8_t>(i % 251);
  writeFile('A', "OLD.P16", old);
  paint();
  EXPECT_EQ(saveRegion("OLD,0,2,0,2\r", {"y"}), Ended::kEditLoop);
  const std::vector<uint8_t> file = readFile('A', "OLD.P16");
  ASSERT_EQ(file.size(), old.size());
  const std::vector<uint8_t> region = pixels(0, 2, 0, 2);
  EXPECT_TRUE(std::equal(region.begin(), region.end(), file.begin()));
  EXPECT_TRUE(std::all_of(file.begin() + 9, file.begin() + 256, [](uint8_t b) { return b == 0; }));
  // Only record 1 is rewritten. The file is not cut, so even its partial last record, bytes 1792
  // to 1999, stays.
  EXPECT_TRUE(std::equal(old.begin() + 256, old.end(), file.begin() + 256));
}

TEST_F(ScreenFileTest, DecliningTheOverwriteLeavesTheFile) {
  const std::vector<uint8_t> old(300, 9);
  writeFile('A', "OLD.P16", old);
  EXPECT_EQ(saveRegion("OLD,0,2,0,2\r"), Ended::kWaiting);
  EXPECT_TRUE(windowHas("同名のファイルがあります。上書きしますか？"));
  m.dos.closeAll();  // the question was left waiting with file 1 open
  // A key other than y declines, and the program returns to the edit loop with the picture name
  // unchanged.
  EXPECT_EQ(saveRegion("OLD,0,2,0,2\r", {"x"}), Ended::kEditLoop);
  EXPECT_EQ(readFile('A', "OLD.P16"), old);
  EXPECT_FALSE(m.dos.isOpen(1));
  EXPECT_EQ(p.session.pictureName(), "new");
}

TEST_F(ScreenFileTest, ScreenSaveNeedsMoreThan261000BytesFreeForANewFile) {
  // The limit does not depend on the region: nine pixels are refused at exactly 261000 free bytes
  // and accepted with one byte more.
  mapDrive('A', 261000);
  EXPECT_EQ(saveRegion("FULL,0,2,0,2\r"), Ended::kWaiting);
  EXPECT_TRUE(rowStartsWith(0, 20, "DISK FULL [RETURN]ｷｰ "));
  EXPECT_TRUE(exists('A', "FULL.P16"));  // left empty by the open
  EXPECT_EQ(readFile('A', "FULL.P16").size(), 0u);
  EXPECT_FALSE(m.dos.isOpen(1));

  mapDrive('A', 261001);
  EXPECT_EQ(saveRegion("ROOM,0,2,0,2\r"), Ended::kEditLoop);
  EXPECT_EQ(readFile('A', "ROOM.P16").size(), 256u);
}

TEST_F(ScreenFileTest, AnInvalidRegionIsRefusedAndReset) {
  // A region needs 0 <= X1 < X2 <= 639 and 0 <= Y1 < Y2 <= 399. The list breaks this by equal
  // bounds, by one step past each side tried and by a reversed pair.
  const char* regions[] = {"X,5,5,0,10\r",   "X,0,10,7,7\r",   "X,639,639,0,1\r",  "X,0,640,0,10\r",
                           "X,-1,10,0,10\r", "X,0,10,0,400\r", "X,0,10,399,399\r", "X,20,10,0,5\r"};
  for (const char* r : regions) {
    EXPECT_EQ(saveRegion(r), Ended::kWaiting) << r;
    EXPECT_TRUE(windowHas("ｴﾗｰ:初期画面ｻｲｽﾞﾆﾓﾄﾞﾘﾏｽ.")) << r;
    EXPECT_TRUE(windowHas("ｽｸﾘｰﾝﾃﾞｰﾀｦ保存ｼﾏｽ｡ﾌｧｲﾙ名? ")) << r;  // asked again, SHIFT up
    // A refused region must not linger, since the name asked for next is typed without one and
    // stands for the whole picture.
    expectFullRegion();
  }
  // Bounds must differ, so two by two pixels is the least, and it still takes a full record.
  EXPECT_EQ(saveRegion("SMALL,0,1,0,1\r"), Ended::kEditLoop);  // the smallest region
  EXPECT_EQ(readFile('A', "SMALL.P16").size(), 256u);
}

TEST_F(ScreenFileTest, OnlyShiftAloneAsksForTheRegion) {
  answer({"3", "A\r"});
  // CTRL belongs to the same key group as SHIFT, so the two together do not count as SHIFT and the
  // plain name question comes.
  answerHolding("\r", {key::kShift, key::kCtrl});
  EXPECT_EQ(run([this] { return p.menu.open(); }), Ended::kWaiting);
  EXPECT_TRUE(rowStartsWith(0, 21, "ｽｸﾘｰﾝﾃﾞｰﾀｦ保存ｼﾏｽ｡ﾌｧｲﾙ名? "));
  answer({"3", "A\r"});
  answerHolding("\r", {key::kShift, key::kA});  // a key of another group does not matter
  EXPECT_EQ(run([this] { return p.menu.open(); }), Ended::kWaiting);
  EXPECT_TRUE(rowStartsWith(0, 21, "ｽｸﾘｰﾝﾃﾞｰﾀｦ保存ｼﾏｽ｡ﾌｧｲﾙ名,X1,X2,Y1,Y2? "));
}

TEST_F(ScreenFileTest, NameRules) {
  // Nine characters are too many and the name is asked for again; eight are accepted.
  EXPECT_EQ(menu({"3", "A\r", "\r", "ABCDEFGHI\r", "ABCDEFGH\r"}), Ended::kEditLoop);
  EXPECT_TRUE(exists('A', "ABCDEFGH.P16"));
  // An empty name or ~ cancels: the menu ends without a message and leaves the window clear.
  for (const char* name : {"\r", "~\r"}) {
    EXPECT_EQ(menu({"3", "A\r", "\r", name}), Ended::kEditLoop) << name;
    EXPECT_TRUE(windowEmpty());
  }
}

TEST_F(ScreenFileTest, BytesFrom16UpAreDrawnAsTheirSixteenths) {
  std::vector<uint8_t> file(256, 0);
  // Values below 16 are colours as they stand, larger ones are divided by 16: 255 gives 15, 31
  // gives 1, 200 gives 12. No palette file is made for this image, and the load still completes.
  const uint8_t bytes[] = {255, 16, 0, 15, 31, 32, 200, 7};
  std::copy(std::begin(bytes), std::end(bytes), file.begin());
  writeFile('A', "HAND.P16", file);
  EXPECT_EQ(loadRegion("HAND,4,7,10,11\r"), Ended::kEditLoop);
  EXPECT_EQ(pixels(4, 7, 10, 11), (std::vector<uint8_t>{15, 1, 0, 15, 1, 2, 12, 7}));
}

TEST_F(ScreenFileTest, DrawingStopsWhereTheStreamEnds) {
  // Colour 9 marks the pixels that the load never reaches.
  picture().fill(9);
  std::vector<uint8_t> file(300);
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i % 16);
  writeFile('A', "SHORT.P16", file);  // two records, the second ends early
  EXPECT_EQ(menu({"4", "n", "A\r", "\r", "SHORT\r"}), Ended::kEditLoop);
  for (int x = 0; x < 300; ++x) ASSERT_EQ(picture().pixel(x, 0), x % 16) << x;
  for (int x = 300; x < 512; ++x) ASSERT_EQ(picture().pixel(x, 0), 0) << x;  // read as zeros
  // Two records cover 512 pixels, all in row 0. Pixel 512 would need a third record, so the
  // drawing stops there and leaves the rest of the picture alone.
  EXPECT_EQ(picture().pixel(512, 0), 9);
  EXPECT_EQ(picture().pixel(0, 1), 9);
  EXPECT_EQ(picture().pixel(639, 399), 9);
}

// A STOP during the drawing finds the image file as reading it record by record leaves it: the
// record number, the file's last record and its buffer are those of the last record drawn from.
// Declining to quit, the load goes on to the end.
TEST_F(ScreenFileTest, AStopDuringTheLoadFindsTheRecordLastDrawnFrom) {
  std::vector<uint8_t> file(1000 * kRecordBytes + 100);  // a last, partial record too
  // Without i / 251 every record would be alike, because 37 x 256 is a multiple of 256. With it,
  // byte 0 is 0 and byte 256 is 1, so a wrong record in the buffer is noticed.
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>((i * 37 + i / 251) % 256);
  writeFile('A', "STOP.P16", file);
  struct Case {
    int rowsDrawn;  // rows drawn when STOP is pressed
    int record;     // the record they reach
  };
  // A row takes 640 bytes, or two and a half records: one row reaches into record 3, four rows end
  // exactly with record 10 and five reach into record 13. The partial record 1001 is never needed.
  for (const Case c : {Case{1, 3}, Case{4, 10}, Case{5, 13}, Case{400, 1000}}) {
    picture().fill(9);
    int breaths = 0;
    std::optional<int> rec;
    std::optional<double> last;
    std::vector<uint8_t> buffer;
    // Counts breaths only while the image file is open, relying on one breath for each row drawn,
    // and presses STOP at the chosen row.
    host.onBreathe = [&] {
      if (m.dos.isOpen(1) && ++breaths == c.rowsDrawn) m.raiseStop();
    };
    host.onQuery = [&] {
      // Takes the state once, at the first query after the STOP. Later queries must not replace
      // it, because the load goes on after the n.
      if (rec || breaths < c.rowsDrawn || !m.dos.isOpen(1)) return;
      rec = p.screen.record();
      last = m.dos.lastRecord(1);
      const auto& b = m.dos.recordBuffer(1);
      buffer.assign(b.begin(), b.end());
    };
    EXPECT_EQ(menu({"4", "n", "A\r", "\r", "STOP\r", "n\r"}), Ended::kEditLoop) << c.rowsDrawn;
    // The hooks refer to variables of this loop pass, so they are removed before those go out of
    // scope.
    host.onBreathe = nullptr;
    host.onQuery = nullptr;
    ASSERT_TRUE(rec) << c.rowsDrawn;
    EXPECT_EQ(*rec, c.record) << c.rowsDrawn;
    EXPECT_EQ(*last, c.record) << c.rowsDrawn;
    // Records count from 1, so record 3 starts at byte 512.
    const auto start = file.begin() + (c.record - 1) * kRecordBytes;
    EXPECT_EQ(buffer, std::vector<uint8_t>(start, start + kRecordBytes)) << c.rowsDrawn;
    // The interruption must leave no trace: the whole picture is compared, including the rows
    // drawn after the STOP.
    for (size_t i = 0; i < size_t{kScreenWidth} * kScreenHeight; ++i) {
      const int x = static_cast<int>(i % kScreenWidth), y = static_cast<int>(i / kScreenWidth);
      ASSERT_EQ(picture().pixel(x, y), screen_format::paletteNumberOfByte(file[i]))
          << c.rowsDrawn << " " << x << "," << y;
    }
  }
}

TEST_F(ScreenFileTest, ASmallerRegionTakesOnlyWhatItNeeds) {
  paint();
  EXPECT_EQ(menu({"3", "A\r", "\r", "BIG\r"}), Ended::kEditLoop);
  // An image file carries no width. Six by two pixels take the first twelve bytes of the stream,
  // which were pixels 0 to 11 of row 0, and not a cut-out of the saved picture.
  const std::vector<uint8_t> firstBytes = pixels(0, 11, 0, 0);
  picture().fill(9);
  EXPECT_EQ(loadRegion("BIG,100,105,200,201\r"), Ended::kEditLoop);
  EXPECT_EQ(pixels(100, 105, 200, 201), firstBytes);
  EXPECT_EQ(picture().pixel(99, 200), 9);
  EXPECT_EQ(picture().pixel(106, 200), 9);
  EXPECT_EQ(picture().pixel(100, 202), 9);
}

TEST_F(ScreenFileTest, RandomAndOversizedFilesLoad) {
  std::mt19937 random(11);
  // The sizes lie around the record and picture limits: less than a record, one byte more than a
  // record, exactly a picture, and more than a picture.
  for (size_t size : {1u, 255u, 257u, 256000u, 300001u}) {
    std::vector<uint8_t> file(size);
    for (uint8_t& b : file) b = static_cast<uint8_t>(random());
    writeFile('A', "RND.P16", file);
    picture().fill(9);
    EXPECT_EQ(menu({"4", "n", "A\r", "\r", "RND\r"}), Ended::kEditLoop) << size;
    // Whole records are drawn, up to one picture: 257 bytes draw 512 pixels, 300001 bytes draw
    // 256000.
    const size_t drawn = std::min<size_t>((size + 255) / 256 * 256, 256000);
    for (size_t i = 0; i < 256000; i += 97) {
      const int x = static_cast<int>(i % 640), y = static_cast<int>(i / 640);
      // The order of the tests matters: file[i] may be read only once i is known to be below size.
      // Past the drawn part the fill colour stays, and between the end of the file and the end of
      // its record zeros are drawn.
      const int expect = i >= drawn ? 9 : i >= size ? 0 : file[i] >= 16 ? file[i] / 16 : file[i];
      ASSERT_EQ(picture().pixel(x, y), expect) << size << " at " << i;
    }
    EXPECT_FALSE(m.dos.isOpen(1));
  }
}

TEST_F(ScreenFileTest, AMissingImageIsNoDataAndMakesNoFile) {
  EXPECT_EQ(menu({"4", "n", "A\r", "\r", "NONE\r"}), Ended::kWaiting);
  EXPECT_TRUE(rowStartsWith(0, 20, "NO DATA [RETURN]ｷｰ"));
  EXPECT_FALSE(exists('A', "NONE.P16"));
  EXPECT_FALSE(m.dos.isOpen(1));
  EXPECT_EQ(p.session.pictureName(), "new");
}

TEST_F(ScreenFileTest, AnEmptyImageIsNoData) {
  writeFile('A', "EMPTY.P16", {});
  EXPECT_EQ(menu({"4", "n", "A\r", "\r", "EMPTY\r"}), Ended::kWaiting);
  EXPECT_TRUE(rowStartsWith(0, 20, "NO DATA [RETURN]ｷｰ"));
  EXPECT_FALSE(m.dos.isOpen(1));
}

TEST_F(ScreenFileTest, TheLoadFirstAsksWhetherToSave) {
  EXPECT_EQ(menu({"4"}), Ended::kWaiting);
  EXPECT_TRUE(rowStartsWith(0, 19, "ﾓﾄﾉｶﾞｿﾞｳｦ保存ｼﾏｽ?{Yes<ｰY or No<ｰN}"));
  // Y does not save anything here; it ends the load with a message, so that the user can save from
  // the menu. N goes on to the drive question.
  EXPECT_EQ(menu({"4", "x", "1", "Y"}), Ended::kEditLoop);  // other keys wait again
  EXPECT_TRUE(answeredAll());
  EXPECT_TRUE(rowStartsWith(0, 22, "ﾛｰﾄﾞ中止"));
  EXPECT_EQ(menu({"4", "N"}), Ended::kWaiting);
  EXPECT_TRUE(windowHas("ﾄﾞﾗｲﾌﾞ A ｵｱ B ? "));
}

TEST_F(ScreenFileTest, AWrongDirectoryIsNotFound) {
  EXPECT_EQ(menu({"3", "A\r", "NOWHERE\r", "X\r"}), Ended::kWaiting);
  EXPECT_TRUE(rowStartsWith(0, 20, "FILE NOT FOUND [RETURN]ｷｰ"));
}

}  // namespace
}  // namespace vd

namespace vd {
namespace {

TEST_F(ScreenFileTest, AWriteFailureClosesFileOneAndTheNextLoadWorks) {
  std::vector<uint8_t> old(300);
  for (size_t i = 0; i < old.size(); ++i) old[i] = static_cast<uint8_t>(i % 16);
  writeFile('A', "OLD.P16", old);
  std::vector<uint8_t> palette(256, 0);
  palette[48] = 0x0D;
  palette[49] = 0x0A;
  writeFile('A', "OLD.C16", palette);
  m.dos.mapDrive('A', {drive('A'), true, std::nullopt});  // write-protected from now on
  paint();
  // The existing file opens for reading; the first record write fails.
  bool sawProtected = false;
  // The message has to be caught while it is up, since the RETURN in the script answers it before
  // the run ends.
  host.onQuery = [this, &sawProtected] {
    sawProtected = sawProtected || rowStartsWith(0, 20, "FILE WRITE PROTECTED [RETURN]ｷｰ");
  };
  EXPECT_EQ(saveRegion("OLD,0,2,0,2\r", {"y", "\r"}), Ended::kEditLoop);
  EXPECT_TRUE(sawProtected);
  EXPECT_FALSE(m.dos.isOpen(1));
  EXPECT_EQ(readFile('A', "OLD.P16"), old);
  // The next operation on file 1 works at once.
  host.onQuery = nullptr;
  EXPECT_EQ(loadRegion("OLD,0,2,0,2\r"), Ended::kEditLoop);
  // Write protection does not hinder reading. The nine old bytes are below 16, so they come back
  // as the same colours.
  EXPECT_EQ(pixels(0, 2, 0, 2), std::vector<uint8_t>(old.begin(), old.begin() + 9));
  EXPECT_EQ(p.session.pictureName(), "OLD");
  EXPECT_EQ(m.gfx.paletteEntry(7), 0x000);  // the palette file beside it was read
}

// A palette file that cannot be written is found out before the picture is rewritten: the save
// stops with FILE WRITE PROTECTED and leaves the image file as it was. Write permissions bind only
// a user who is not root, so the save runs in a child process as "nobody".
TEST_F(ScreenFileTest, APaletteThatCannotBeWrittenStopsTheSaveBeforeThePicture) {
  constexpr uid_t kUnprivileged = 65534;  // nobody
  struct Case {
    const char* what;
    bool paletteExists;
    fs::perms folderMode, paletteMode;
  };
  const Case cases[] = {
      {"read-only folder, no palette file yet", false, fs::perms(0555), fs::perms(0644)},
      {"read-only palette file", true, fs::perms(0755), fs::perms(0444)},
  };
  std::vector<uint8_t> old(300);
  for (size_t i = 0; i < old.size(); ++i) old[i] = static_cast<uint8_t>(i % 16);
  const std::vector<uint8_t> oldPalette(256, 3);
  paint();
  // The unprivileged user must be able to pass through this folder to reach the drive.
  fs::permissions(drive('A').parent_path(), fs::perms(0755));  // the drives' folder
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile('A', "OLD.P16", old);
    // The case before may have left a palette file, which would spoil the case that needs none.
    fs::remove(drive('A') / "OLD.C16");
    if (c.paletteExists) writeFile('A', "OLD.C16", oldPalette);
    // Only root may give files away. The new owner is the user the child becomes, so the owner
    // bits of the modes below apply to it. The iterator does not yield the drive's folder itself,
    // which therefore gets its own call.
    if (geteuid() == 0) {
      for (const auto& e : fs::recursive_directory_iterator(drive('A')))
        ASSERT_EQ(lchown(e.path().c_str(), kUnprivileged, kUnprivileged), 0);
      ASSERT_EQ(chown(drive('A').c_str(), kUnprivileged, kUnprivileged), 0);
    }
    // The modes are set after the files are in place, as a read-only folder would keep an ordinary
    // user from creating them.
    if (c.paletteExists) fs::permissions(drive('A') / "OLD.C16", c.paletteMode);
    fs::permissions(drive('A'), c.folderMode);
    // The first three are bits, so one exit status can report several failures, at most 7
    // together; 64 stays distinct from all of these.
    constexpr int kPictureChanged = 1, kNoMessage = 2, kPaletteChanged = 4, kNoUser = 64;
    // Root rights given up with setuid cannot be regained, so a child gives them up and the test
    // itself keeps its own.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The groups go first and the user last, because changing groups needs the rights that
      // setuid takes away.
      if (geteuid() == 0 &&
          (setgroups(0, nullptr) != 0 || setgid(kUnprivileged) != 0 || setuid(kUnprivileged) != 0))
        _exit(kNoUser);
      bool sawMessage = false;
      host.onQuery = [this, inner = host.onQuery, &sawMessage] {
        sawMessage = sawMessage || rowStartsWith(0, 20, "FILE WRITE PROTECTED [RETURN]ｷｰ");
        if (inner) inner();
      };
      saveRegion("OLD,0,2,0,2\r", {"y", "\r"});
      int result = 0;
      if (readFile('A', "OLD.P16") != old) result |= kPictureChanged;
      if (!sawMessage) result |= kNoMessage;
      if (c.paletteExists && readFile('A', "OLD.C16") != oldPalette) result |= kPaletteChanged;
      // Leaves at once, without the fixture's teardown or the test runner's own exit work, which
      // belong to the parent. Expectations that fail in the child would not reach the parent,
      // hence the status.
      _exit(result);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Restored before the checks that can leave the test, so that the next case can write its
    // files and the folder can be removed.
    fs::permissions(drive('A'), fs::perms(0755));
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoUser) GTEST_SKIP() << "no unprivileged user to run as";
    EXPECT_EQ(WEXITSTATUS(status) & kPictureChanged, 0) << "the picture was rewritten";
    EXPECT_EQ(WEXITSTATUS(status) & kNoMessage, 0) << "no FILE WRITE PROTECTED";
    EXPECT_EQ(WEXITSTATUS(status) & kPaletteChanged, 0) << "the palette file changed";
  }
}

}  // namespace
}  // namespace vd

namespace vd {
namespace {

// Pixels are taken and drawn a plane byte at a time where a run of the region covers one: a
// region that starts or ends inside a byte, lies within one byte or reaches column 639 must give
// the same bytes and the same picture as pixel by pixel.
TEST_F(ScreenFileTest, RegionsOfAnyAlignmentSaveAndLoadPixelForPixel) {
  struct Region {
    int x1, x2, y1, y2;
  };
  // A plane byte holds eight pixels. Columns 9 to 14 lie inside one byte, 8 to 23 fill exactly
  // two, and 631 to 639 take the last pixel of one byte and the whole of the next.
  const Region regions[] = {{3, 639, 5, 9},     {0, 638, 0, 2},    {9, 14, 7, 30},
                            {8, 23, 1, 40},     {5, 6, 398, 399},  {631, 639, 390, 399},
                            {1, 638, 100, 101}, {0, 639, 200, 201}};
  int k = 0;
  for (const Region& r : regions) {
    // A new name for each region keeps the overwrite question away, which saveRegion is given no
    // answer for here.
    const std::string name = "R" + std::to_string(k++);
    const std::string typed = name + "," + std::to_string(r.x1) + "," + std::to_string(r.x2) + "," +
                              std::to_string(r.y1) + "," + std::to_string(r.y2) + "\r";
    paint();
    const std::vector<uint8_t> region = pixels(r.x1, r.x2, r.y1, r.y2);
    ASSERT_EQ(saveRegion(typed.c_str()), Ended::kEditLoop) << typed;
    const std::vector<uint8_t> file = readFile('A', name + ".P16");
    // The file is rounded up to whole records, so it may be longer than the region: four pixels
    // still make 256 bytes.
    ASSERT_GE(file.size(), region.size()) << typed;
    EXPECT_TRUE(std::equal(region.begin(), region.end(), file.begin())) << typed;

    picture().fill(9);
    ASSERT_EQ(loadRegion(typed.c_str()), Ended::kEditLoop) << typed;
    EXPECT_EQ(pixels(r.x1, r.x2, r.y1, r.y2), region) << typed;
    // The pixels beside the region keep their colour (a pixel off the screen reads as 0).
    EXPECT_EQ(picture().pixel(r.x1 - 1, r.y1), r.x1 > 0 ? 9 : 0) << typed;
    EXPECT_EQ(picture().pixel(r.x2 + 1, r.y2), r.x2 < kScreenWidth - 1 ? 9 : 0) << typed;
    EXPECT_EQ(picture().pixel(r.x1, r.y2 + 1), r.y2 < kScreenHeight - 1 ? 9 : 0) << typed;
  }
}

}  // namespace
}  // namespace vd

namespace vd {
namespace {

// Saving over an image on a drive whose capacity runs out part way: the file holds the records
// that had room, each in full, and the error comes at the first that had none, whatever the
// point, as if every record had been written on its own.
TEST_F(ScreenFileTest, AFullDriveStopsTheWholePictureSaveAtTheRecordWithoutRoom) {
  constexpr size_t kRecord = 256, kRecords = 1000;
  // Capacities fall on a record's end and inside a record; a remainder gives no room for a part of
  // one, so 7 records and 100 bytes hold 7.
  const size_t capacities[] = {kRecord,       kRecord + 100,       7 * kRecord + 100,
                               500 * kRecord, 999 * kRecord + 255, kRecords * kRecord};
  paint();
  const std::vector<uint8_t> stream = pixels(0, 639, 0, 399);
  for (const size_t capacity : capacities) {
    mapDrive('A');
    // The file must exist already, because a new one would be refused for want of 261000 free
    // bytes. It is laid down before the capacity is limited.
    writeFile('A', "OLD.P16", std::vector<uint8_t>(kRecord, 3));
    mapDrive('A', capacity);
    EXPECT_EQ(menu({"3", "A\r", "\r", "OLD\r", "y", "\r"}), Ended::kEditLoop) << capacity;
    const size_t records = std::min(kRecords, std::max<size_t>(1, capacity / kRecord));
    const std::vector<uint8_t> file = readFile('A', "OLD.P16");
    ASSERT_EQ(file.size(), records * kRecord) << capacity;
    EXPECT_TRUE(std::equal(file.begin(), file.end(), stream.begin())) << capacity;
    if (records < kRecords) {
      // The record number stays at the one that failed: with room for 7 records it is 8.
      EXPECT_EQ(p.screen.record(), static_cast<int>(records) + 1) << capacity;
    }
    m.dos.closeAll();
  }
}

}  // namespace
}  // namespace vd
