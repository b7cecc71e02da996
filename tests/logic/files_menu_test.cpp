/*
 * Drives the file menu through typed answers and checks its items, its questions and the paths it
 * builds. The result of menu() tells where an answer led: kReturned for a plain return from the
 * menu, kEditLoop for a return to the key loop, and kWaiting when the answers ran out at a
 * question. Tests that look at a prompt stop there on purpose, because the screen then still shows
 * it.
 */
#include "files_fixture.h"
#include "platform/text_layer.h"

namespace vd {
namespace {

using test::Ended;

class FileMenuTest : public test::FilesFixture {};

TEST_F(FileMenuTest, ShowsTheSevenItemsAtTheirPlaces) {
  EXPECT_EQ(menu({"x"}), Ended::kReturned);
  struct Item {
    int column, row;
    const char* text;
  };
  const Item items[] = {
      {1, 20, "ﾊﾟﾀｰﾝｾｰﾌﾞ--- 1"}, {20, 20, "ﾊﾟﾀｰﾝﾛｰﾄﾞ--- 2"}, {40, 20, "ｽｸﾘｰﾝｾｰﾌﾞ-- 3"},
      {60, 20, "ｽｸﾘｰﾝﾛｰﾄﾞ-- 4"}, {1, 21, "ﾏｳｽｿｸﾄﾞ----- 5"},  {20, 21, "ｼｭｳﾘｮｳ ----- 6"},
      {40, 21, "ｷｬﾝｾﾙ ----- 0"},
  };
  for (const Item& i : items) EXPECT_TRUE(rowStartsWith(i.column, i.row, i.text)) << i.text;
}

TEST_F(FileMenuTest, LettersSignsAndZeroCancel) {
  for (const char* key : {"x", "~", "0", " ", "ｱ"}) {
    answer({key, "5"});  // the 5 is never read
    EXPECT_EQ(run([this] { return p.menu.open(); }), Ended::kReturned) << key;
    EXPECT_FALSE(answeredAll()) << key;
    // Uses up the 5 left over from the cancelled menu; otherwise it would be the first key of the
    // next round.
    run([this] { return p.menu.open(); });  // takes the 5 and waits for the speed
  }
}

TEST_F(FileMenuTest, SevenEightAndNineAreIgnored) {
  // The ignored digits leave the menu open, which the 5 and its speed prove by still being read.
  EXPECT_EQ(menu({"8", "9", "7", "5", "250\r"}), Ended::kReturned);
  EXPECT_EQ(p.session.brushDelay(), 250);
}

TEST_F(FileMenuTest, MouseSpeedFrom0To3000) {
  // 3001 and -1 lie just outside the range and are asked again; 3000 is the upper limit and is
  // taken.
  EXPECT_EQ(menu({"5", "3001\r", "-1\r", "3000\r"}), Ended::kReturned);
  EXPECT_EQ(p.session.brushDelay(), 3000);
  EXPECT_TRUE(answeredAll());
  EXPECT_TRUE(m.text.cursorVisible());
  // An empty answer counts as 0 and replaces the 3000 set before.
  EXPECT_EQ(menu({"5", "\r"}), Ended::kReturned);
  EXPECT_EQ(p.session.brushDelay(), 0);
  EXPECT_FALSE(p.fileOperation.armed());
}

TEST_F(FileMenuTest, MouseSpeedPromptHasNoQuestionMark) {
  EXPECT_EQ(menu({"5"}), Ended::kWaiting);
  // Seven half-width kana take one column each and two kanji two each, 11 in all, so the twelfth
  // column must be blank.
  EXPECT_EQ(textAt(0, 22, 12), sj("ﾏｳｽｶｰｿﾙ速度") + " ");
}

TEST_F(FileMenuTest, QuitQuestionOnTheLineAfterTheMenu) {
  EXPECT_EQ(menu({"6"}), Ended::kWaiting);
  EXPECT_TRUE(rowStartsWith(0, 22, " 終了 :Y ="));
  EXPECT_EQ(menu({"6", "n\r"}), Ended::kReturned);
  EXPECT_TRUE(windowEmpty());
}

TEST_F(FileMenuTest, WrongDrivesAreAskedAgainOnAClearedWindow) {
  // Lower case, two letters, a drive that is not mapped, an empty answer and a full-width letter.
  for (const char* drive : {"a\r", "AB\r", "D\r", "\r", "Ａ\r"}) {
    EXPECT_EQ(menu({"2", drive}), Ended::kWaiting) << drive;
    EXPECT_TRUE(rowStartsWith(0, 19, "ﾄﾞﾗｲﾌﾞ A ｵｱ B ? ")) << drive;
    EXPECT_EQ(textAt(0, 20, 80).find_first_not_of(' '), std::string::npos) << drive;
  }
}

// C: is taken although the prompt names just A and B.
TEST_F(FileMenuTest, EveryDriveLetterIsTaken) {
  for (const char* drive : {"A\r", "B\r", "C\r"}) {
    EXPECT_EQ(menu({"2", drive}), Ended::kWaiting) << drive;
    EXPECT_TRUE(rowStartsWith(0, 20, "ﾃﾞｨﾚｸﾄﾘ ? ")) << drive;
    EXPECT_EQ(p.menu.drive(), std::string(1, drive[0]));
  }
}

TEST_F(FileMenuTest, TildeAndBackslashLeaveTheOperation) {
  for (const char* directory : {"\\\r", "~\r"}) {
    EXPECT_EQ(menu({"2", "A\r", directory}), Ended::kEditLoop);
    EXPECT_FALSE(p.fileOperation.armed());
  }
  // The tilde also works at the drive question, before any directory is asked for.
  EXPECT_EQ(menu({"2", "~\r", "x"}), Ended::kEditLoop);
  EXPECT_FALSE(answeredAll());  // the x was never asked for
  EXPECT_FALSE(p.fileOperation.armed());
}

TEST_F(FileMenuTest, PathsFromDriveDirectoryAndName) {
  // An empty directory means the root, and the path then gets a single backslash after the colon.
  answer({"B\r", "\r"});  // drive B:, its root
  EXPECT_EQ(run([this] { p.menu.askDriveAndDirectory(); }), Ended::kReturned);
  EXPECT_EQ(p.menu.path("PIC.p16"), "B:\\PIC.p16");
  EXPECT_EQ(p.menu.directoryPath(), "B:");
  // Leaving at the file name keeps the drive and directory already given, so the paths can be read
  // afterwards.
  EXPECT_EQ(menu({"2", "C\r", "WORK\\SUB\r", "~\r"}), Ended::kEditLoop);
  EXPECT_EQ(p.menu.separator(), "\\");
  EXPECT_EQ(p.menu.path("X.PTN"), "C:\\WORK\\SUB\\X.PTN");
  EXPECT_EQ(p.menu.directoryPath(), "C:\\WORK\\SUB");
}

TEST_F(FileMenuTest, PatternSaveNeedsMoreThan6700BytesFree) {
  // The drive is empty, so its capacity is its free space: 6700 bytes are refused and 6701 are
  // enough.
  mapDrive('A', 6700);
  EXPECT_EQ(menu({"1", "A\r", "\r"}), Ended::kWaiting);
  EXPECT_TRUE(rowStartsWith(0, 20, "DISK FULL [RETURN]ｷｰ "));

  mapDrive('A', 6701);
  EXPECT_EQ(menu({"1", "A\r", "\r"}), Ended::kWaiting);
  EXPECT_TRUE(rowStartsWith(0, 21, "ﾊﾟﾀｰﾝﾃﾞｰﾀｦ 保存ｼﾏｽ｡ﾌｧｲﾙ名"));
  EXPECT_EQ(menu({"1", "A\r", "\r", "P\r"}), Ended::kEditLoop);
  // The file itself is far smaller than the space asked for: 1024 bytes of tiles and one end byte.
  EXPECT_EQ(readFile('A', "P.PTN").size(), 1025u);
}

}  // namespace
}  // namespace vd
