/*
 * Exercises the DOS file layer against real host folders, checking both the error a call gives and
 * what it leaves on disk. The tests work through the fixture's `dos`, with drive A standing for
 * the host folder `drive`. Files are put there directly on the host and then reached by DOS paths,
 * or made through `dos` and then looked up on the host. `errorOf` turns a failing call into a
 * number to compare with an `err::` constant, 0 meaning that it succeeded.
 */
#include "platform/dos/dos.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/path.h"
#include "platform/dos_fixture.h"
#include "platform/sjis.h"
#include "platform/text_layer.h"

namespace vd::test {
namespace {

constexpr int kTiles = 0x2600;
constexpr int kTileTable = 1024;

class DosTest : public DosFixture {
 protected:
  // One 64 KB segment, zeroed anew for each test because gtest builds a new fixture object every
  // time; a byte that is still 0 therefore shows that no load touched it.
  std::vector<uint8_t> memory = std::vector<uint8_t>(0x10000, 0);
  TextLayer text;
};

TEST_F(DosTest, FreeSpaceOfADriveWithACapacity) {
  writeHost(drive / "A.PTN", std::string(1000, 'a'));
  fs::create_directories(drive / "WORK" / "SUB");
  writeHost(drive / "WORK" / "SUB" / "B.P16", std::string(300, 'b'));
  // The capacity is 8000 bytes and the two files hold 1000 + 300, so 6700 remain. The file two
  // folders down counts, and the folders themselves cost nothing.
  dos.mapDrive('A', {drive, false, 1300 + 6700});
  EXPECT_EQ(dos.freeSpace("A:"), 6700.0);
  EXPECT_EQ(dos.freeSpace(" a : "), 6700.0);  // blanks ignored, either case
  // One more byte lowers the result by exactly one: usage is measured again at each call and is
  // not rounded up to clusters.
  writeHost(drive / "C.PTN", "c");
  EXPECT_EQ(dos.freeSpace("A:"), 6699.0);
  dos.mapDrive('A', {drive, false, 100});  // more on it than the capacity
  EXPECT_EQ(dos.freeSpace("A:"), 0.0);
}

TEST_F(DosTest, FreeSpaceOfAHostFolderAndDriveTextErrors) {
  EXPECT_GT(dos.freeSpace("A:"), 0.0);
  EXPECT_EQ(errorOf([&] { dos.freeSpace("A"); }), err::kNoSuchDrive);
  EXPECT_EQ(errorOf([&] { dos.freeSpace("AB:"); }), err::kNoSuchDrive);
  EXPECT_EQ(errorOf([&] { dos.freeSpace("1:"); }), err::kNoSuchDrive);
  EXPECT_EQ(errorOf([&] { dos.freeSpace(""); }), err::kNoSuchDrive);
  // A well-formed letter can fail in two ways: D is no drive at all, while B is a drive with no
  // folder behind it.
  EXPECT_EQ(errorOf([&] { dos.freeSpace("D:"); }), err::kNoSuchDrive);
  EXPECT_EQ(errorOf([&] { dos.freeSpace("B:"); }), err::kNotReady);
}

TEST_F(DosTest, MakeDirectoryCreatesOneLevelInUpperCase) {
  dos.makeDirectory("A:\\work");
  EXPECT_TRUE(fs::is_directory(drive / "WORK"));
  // Without a backslash after the colon the path still starts at the root. WORK has to exist by
  // now, since a call makes only the last level.
  dos.makeDirectory("a:work\\sub");
  EXPECT_TRUE(fs::is_directory(drive / "WORK" / "SUB"));
}

TEST_F(DosTest, MakeDirectoryErrors) {
  // Lower case on the host, so the WORK cases below find it only if the lookup ignores case.
  fs::create_directory(drive / "work");
  writeHost(drive / "FILE", "x");
  struct Case {
    std::string path;
    int error;
  };
  // The root always exists, and WORK\.. leads back to it. A plain file blocks a directory of the
  // same name (kPathExists), but as a parent it counts as a missing path (kPathNotFound).
  // TOOLONGNAME has 11 characters where 8 are allowed.
  const std::vector<Case> cases = {
      {"A:", err::kPathExists},
      {"A:\\", err::kPathExists},
      {"A:\\WORK", err::kPathExists},
      {"a:\\Work\\", err::kPathExists},
      {"A:\\FILE", err::kPathExists},
      {"A:\\WORK\\..", err::kPathExists},
      {"A:\\NOPE\\SUB", err::kPathNotFound},
      {"A:\\FILE\\SUB", err::kPathNotFound},
      {"A:\\TOOLONGNAME", err::kBadFileName},
      {"B:\\WORK", err::kNotReady},
      {"E:\\WORK", err::kNoSuchDrive},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(errorOf([&] { dos.makeDirectory(c.path); }), c.error);
  }
  EXPECT_FALSE(fs::exists(drive / "NOPE"));
  dos.mapDrive('A', {drive, true, std::nullopt});
  EXPECT_EQ(errorOf([&] { dos.makeDirectory("A:\\NEW"); }), err::kWriteProtected);
  // An existing name is reported ahead of write protection, so the order of those two checks
  // matters.
  EXPECT_EQ(errorOf([&] { dos.makeDirectory("A:\\WORK"); }), err::kPathExists);
  EXPECT_FALSE(fs::exists(drive / "NEW"));
}

TEST_F(DosTest, UnmappedOrMissingDriveIsNotReady) {
  // B has no mapping and C is mapped to a folder that does not exist; both must give the same
  // error from every operation.
  dos.mapDrive('C', {base / "NO-SUCH-FOLDER", false, std::nullopt});
  for (const char* d : {"B", "C"}) {
    const std::string root = std::string(d) + ":\\";
    SCOPED_TRACE(root);
    EXPECT_EQ(errorOf([&] { dos.openRecordFile(root + "X.P16", 1); }), err::kNotReady);
    EXPECT_EQ(errorOf([&] { dos.memorySave(root + "X.PTN", memory, 0, 4); }), err::kNotReady);
    EXPECT_EQ(errorOf([&] { dos.memoryLoad(root + "X.PTN", memory, 0); }), err::kNotReady);
    EXPECT_EQ(errorOf([&] { dos.makeDirectory(root + "W"); }), err::kNotReady);
    EXPECT_EQ(errorOf([&] { dos.listDirectory(root + "*.*", text, {}); }), err::kNotReady);
    EXPECT_EQ(errorOf([&] { dos.freeSpace(std::string(d) + ":"); }), err::kNotReady);
  }
  dos.unmapDrive('A');
  EXPECT_EQ(errorOf([&] { dos.memoryLoad("A:\\X.PTN", memory, 0); }), err::kNotReady);
  EXPECT_FALSE(fs::exists(base / "NO-SUCH-FOLDER"));
}

TEST_F(DosTest, NamesAreFoundWithoutRegardToCase) {
  writeHost(drive / "pic.p16", std::string(256, 'p'));
  fs::create_directory(drive / "Work");
  writeHost(drive / "Work" / "Tiles.Ptn", "T");
  dos.openRecordFile("A:\\PIC.p16", 1);
  dos.recordRead(1, 1);
  EXPECT_EQ(dos.recordBuffer(1)[0], 'p');
  dos.close(1);
  dos.memoryLoad("a:\\WORK\\TILES.PTN", memory, kTiles);
  EXPECT_EQ(memory[kTiles], 'T');
}

TEST_F(DosTest, NamesAreCreatedInUpperCase) {
  dos.makeDirectory("a:\\sub");
  dos.memorySave("a:\\sub\\tiles.ptn", memory, kTiles, kTileTable);
  // Opening creates a missing file, so open and close without a write are enough to leave IMG.P16
  // behind.
  dos.openRecordFile("a:\\sub\\img.p16", 1);
  dos.close(1);
  EXPECT_TRUE(fs::is_regular_file(drive / "SUB" / "TILES.PTN"));
  EXPECT_TRUE(fs::is_regular_file(drive / "SUB" / "IMG.P16"));
}

TEST_F(DosTest, OpeningOnlyAnExistingFileMakesNone) {
  // A missing file is reported by the false result, not by an error, and number 1 stays free.
  EXPECT_FALSE(dos.openExistingRecordFile("A:\\PIC.P16", 1));
  EXPECT_FALSE(dos.isOpen(1));
  EXPECT_FALSE(fs::exists(drive / "PIC.P16"));
  writeHost(drive / "PIC.P16", std::string(256, 'p'));
  ASSERT_TRUE(dos.openExistingRecordFile("a:\\pic.p16", 1));
  EXPECT_EQ(dos.recordCount(1), 1);
  // The errors of a name that cannot be a file are those of openRecordFile.
  EXPECT_EQ(errorOf([&] { dos.openExistingRecordFile("A:\\NONE\\PIC.P16", 2); }),
            err::kFileNotFound);
  // Number 1 is still held by the successful open above.
  EXPECT_EQ(errorOf([&] { dos.openExistingRecordFile("A:\\PIC.P16", 1); }), err::kAlreadyOpen);
}

TEST_F(DosTest, ShiftJisNamesBecomeUtf8HostNames) {
  // "ソ" ends in 5Ch, "ヂ" in 61h ("a"): neither a separator nor a letter to upper-case.
  for (const char* utf8 : {"絵1", "ソ", "ヂx"}) {
    SCOPED_TRACE(utf8);
    const std::string name = sj(utf8);
    dos.makeDirectory("A:\\" + name);
    // The name serves as folder and as file stem, so its last byte is tried both before a
    // separator and before the dot.
    dos.memorySave("A:\\" + name + "\\" + name + ".PTN", memory, 0, 4);
    // Only ASCII letters change case, and this happens on the Shift-JIS bytes before conversion:
    // "ヂx" becomes "ヂX".
    const std::string host = sjis::toUtf8(dospath::upperAscii(name));
    EXPECT_TRUE(fs::is_regular_file(drive / host / (host + ".PTN")));
  }
  writeHost(drive / "表.PTN", "Q");
  dos.memoryLoad("A:\\" + sj("表") + ".ptn", memory, 0);
  EXPECT_EQ(memory[0], 'Q');
}

// Nothing a path names may read, create or list anything outside the drive's folder.
TEST_F(DosTest, PathsNeverLeaveTheDrive) {
  fs::create_directory(drive / "WORK");
  fs::create_symlink(base / "OUTSIDE", drive / "LINK");
  fs::create_symlink(base / "SECRET.PTN", drive / "S.PTN");
  // The target does not exist, so a save that followed this link would create a file outside the
  // drive.
  fs::create_symlink(base / "NEW.PTN", drive / "DANGLING.PTN");
  fs::create_directory_symlink(drive / "WORK", drive / "INLINK");  // a link within the drive
  const std::string absolute = (base / "OUTSIDE" / "X.PTN").string();
  const auto before = outside();

  enum class Op { kSave, kLoad, kOpen, kMkdir, kList };
  struct Case {
    Op op;
    std::string path;
    int error;  // 0: succeeds inside the drive
  };
  // A ".." at the root stays there, so A:\WORK\..\..\ETC saves ETC in the drive's root. That makes
  // ETC a plain file, and the later etc\passwd paths find no folder to enter, even for an open
  // that could create a file. Links are refused wherever they lead, INLINK included, but a link's
  // name still counts as taken for makeDirectory. The NUL is built as a string of its own because
  // a literal would end at it.
  const std::vector<Case> cases = {
      {Op::kSave, "A:\\..\\..\\X.PTN", 0},
      {Op::kSave, "A:\\..\\X", 0},
      {Op::kSave, "A:\\WORK\\..\\..\\ETC", 0},
      {Op::kLoad, "A:\\..\\SECRET.PTN", err::kFileNotFound},
      {Op::kLoad, "A:\\..\\..\\..\\..\\..\\..\\etc\\passwd", err::kFileNotFound},
      {Op::kOpen, "A:\\..\\..\\etc\\passwd", err::kFileNotFound},
      {Op::kLoad, "A:/etc/passwd", err::kFileNotFound},
      {Op::kLoad, "/etc/passwd", err::kFileNotFound},
      {Op::kOpen, "A:\\/etc/passwd", err::kFileNotFound},
      // The temporary folder's name is no 8.3 name.
      {Op::kSave, "A:" + absolute, err::kBadFileName},
      {Op::kSave, absolute, err::kBadFileName},
      {Op::kOpen, "A:\\" + absolute, err::kBadFileName},
      {Op::kSave, "A:\\LINK\\X.PTN", err::kBadFileName},
      {Op::kOpen, "A:\\LINK\\X.P16", err::kBadFileName},
      {Op::kMkdir, "A:\\LINK\\NEW", err::kBadFileName},
      {Op::kList, "A:\\LINK", err::kBadFileName},
      {Op::kList, "A:\\LINK\\*.*", err::kBadFileName},
      {Op::kLoad, "A:\\S.PTN", err::kBadFileName},
      {Op::kSave, "A:\\S.PTN", err::kBadFileName},
      {Op::kOpen, "A:\\S.PTN", err::kBadFileName},
      {Op::kSave, "A:\\DANGLING.PTN", err::kBadFileName},
      {Op::kOpen, "A:\\DANGLING.PTN", err::kBadFileName},
      {Op::kLoad, "A:\\INLINK\\X.PTN", err::kBadFileName},
      {Op::kMkdir, "A:\\LINK", err::kPathExists},
      {Op::kSave, "A:\\A\x01.PTN", err::kBadFileName},
      {Op::kSave, "A:\\" + std::string(1, '\0') + "X", err::kBadFileName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const int error = errorOf([&] {
      switch (c.op) {
        case Op::kSave:
          dos.memorySave(c.path, memory, 0, 4);
          break;
        case Op::kLoad:
          dos.memoryLoad(c.path, memory, 0);
          break;
        case Op::kOpen:
          dos.openRecordFile(c.path, 1);
          break;
        case Op::kMkdir:
          dos.makeDirectory(c.path);
          break;
        case Op::kList:
          dos.listDirectory(c.path, text, {});
          break;
      }
    });
    // Frees number 1, so that an open which went through cannot make a later case fail with
    // kAlreadyOpen.
    dos.closeAll();
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(outside(), before);
  }
  EXPECT_TRUE(fs::is_regular_file(drive / "X.PTN"));
  EXPECT_TRUE(fs::is_regular_file(drive / "X"));
  EXPECT_TRUE(fs::is_regular_file(drive / "ETC"));
  EXPECT_EQ(memory[0], 0);  // the secret was never read
  EXPECT_EQ(readHost(base / "SECRET.PTN"), "outside");
}

// A drive folder renamed between two writes of one operation: both land in the folder as it was
// when the operation first reached it; after the hold the drive's path counts again.
TEST_F(DosTest, HeldDrivesKeepTheirFolderWhenItIsRenamed) {
  std::vector<uint8_t> segment(16, 'x');
  {
    const DriveHold hold(dos);
    // First use of drive A under the hold, which ties the hold to the present folder.
    dos.openRecordFile("A:\\PIC.P16", 1);
    dos.close(1);
    fs::rename(drive, base / "MOVED");
    // A new folder takes over the old path, so a save that looked the path up again would succeed
    // in the wrong place instead of failing.
    fs::create_directory(drive);
    dos.memorySave("A:\\PIC.C16", segment, 0, 4);
  }
  EXPECT_TRUE(fs::exists(base / "MOVED" / "PIC.P16"));
  EXPECT_TRUE(fs::exists(base / "MOVED" / "PIC.C16"));
  EXPECT_FALSE(fs::exists(drive / "PIC.C16"));
  dos.memorySave("A:\\NEXT.PTN", segment, 0, 4);
  EXPECT_TRUE(fs::exists(drive / "NEXT.PTN"));
}

}  // namespace
}  // namespace vd::test
