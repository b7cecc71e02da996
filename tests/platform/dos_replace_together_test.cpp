/*
 * Tests that a picture and its palette are replaced together or not at all, even when the process
 * dies half way. New contents go into temporary files, a journal then lists the moves, the files
 * are renamed onto their targets and the journal is removed; once the journal is complete, a later
 * sweep can finish the moves. Forked children play the process that dies, because the sweep spares
 * the files of a live one. Some tests kill such a child after a chosen step, others write journals
 * by hand to try damaged, foreign and blocked ones, and the last makes a move fail.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/host_folder.h"
#include "platform/dos/replacement_journal.h"
#include "platform/dos/temp_files.h"
#include "platform/dos_fixture.h"

namespace vd::test {
namespace {

using replacement::Journal;
using replacement::Move;
using replacement::TempFile;

constexpr uid_t kOtherOwner = 4321;
const std::string kPicture = "PIC.p16", kPalette = "PIC.C16";
// Old and new contents are all 11 bytes long, so size alone does not tell them apart, and 11 is
// the size a valid journal gives for both files.
const std::string kOldPicture = "old picture", kOldPalette = "old palette";
const std::string kNewPicture = "new picture", kNewPalette = "new palette";

// The steps of a replacement of two files, in order; a kill comes after `step` (or during it).
enum class Step {
  kWritingFiles,    // the first temporary file half written
  kFilesWritten,    // both finished
  kWritingJournal,  // the journal half written, still under a temporary name
  kJournalWritten,  // the journal complete under its name
  kFirstMoved,
  kBothMoved,
  kJournalRemoved,
};

std::span<const uint8_t> bytesOf(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

class DosReplaceTogetherTest : public DosFixture {
 protected:
  doshost::Fd dir() const { return doshost::openFolder(drive); }

  // Runs `action` in a child that dies by SIGKILL, as a killed conversion does.
  static void inKilledChild(const std::function<void()>& action) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // An action that cannot do its part leaves through _exit(1), which is an exit and not a
      // signal, so the check below tells a failed setup from the kill.
      action();
      // SIGKILL cannot be caught, so no destructor or handler runs and temporary files stay as
      // they are.
      raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child failed";
  }

  // A replacement of the pair killed after `last` (before the files' destructors could run),
  // made by a child of its own.
  void killedAfter(Step last) {
    // Goes through the steps of a replacement by hand, because a stop between two of them could
    // not be timed from outside. The raise() calls end the child at the step asked for, and
    // everything before that step has been done for real.
    inKilledChild([&] {
      const doshost::Fd folder = dir();
      const int d = folder.get();
      TempFile picture, palette;
      if (picture.create(d, {}) != 0 || palette.create(d, {}) != 0) _exit(1);
      if (last == Step::kWritingFiles) {
        picture.writeAll(bytesOf(kNewPicture.substr(0, kNewPicture.size() / 2)));
        raise(SIGKILL);
      }
      if (picture.writeAll(bytesOf(kNewPicture)) != 0 || picture.finish() != 0 ||
          palette.writeAll(bytesOf(kNewPalette)) != 0 || palette.finish() != 0) {
        _exit(1);
      }
      if (last == Step::kFilesWritten) raise(SIGKILL);
      const Move moves[] = {{picture, kPicture}, {palette, kPalette}};
      Journal journal;
      if (journal.write(d, moves) != 0) _exit(1);
      if (last == Step::kWritingJournal) {
        // What a kill during the journal's write leaves: part of it, under a temporary name.
        const std::string partial = dostemp::nameFor(99);
        // The write cannot be stopped in its middle from here, so the finished journal is taken
        // back to a temporary name and cut to half its length.
        if (renameat(d, journal.name().c_str(), d, partial.c_str()) != 0) _exit(1);
        const std::string text = readHost(drive / partial);
        if (truncate((drive / partial).c_str(), static_cast<off_t>(text.size() / 2)) != 0) _exit(1);
        raise(SIGKILL);
      }
      if (last == Step::kJournalWritten) raise(SIGKILL);
      // The journal stands complete before the first rename. Without it a kill between the two
      // moves would leave a new picture with an old palette.
      if (renameat(d, picture.name().c_str(), d, kPicture.c_str()) != 0) _exit(1);
      picture.keep();
      if (last == Step::kFirstMoved) raise(SIGKILL);
      if (renameat(d, palette.name().c_str(), d, kPalette.c_str()) != 0) _exit(1);
      palette.keep();
      if (last == Step::kBothMoved) raise(SIGKILL);
      // No raise() follows: the child is killed by inKilledChild() once this returns, which is the
      // state after kJournalRemoved.
      journal.remove();
    });
  }

  // Every file of the drive folder: name -> content.
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> found;
    for (const auto& e : fs::directory_iterator(drive)) {
      const std::string name = e.path().filename().string();
      // Links are asked for first, because is_regular_file() follows a link and would report on
      // its target.
      found[name] = e.is_symlink()        ? "<link>"
                    : e.is_regular_file() ? readHost(e.path())
                                          : "<folder>";
    }
    return found;
  }
  void writeOldPair() {
    writeHost(drive / kPicture, kOldPicture);
    writeHost(drive / kPalette, kOldPalette);
  }
  std::map<std::string, std::string> oldPair() const {
    return {{kPicture, kOldPicture}, {kPalette, kOldPalette}};
  }
  std::map<std::string, std::string> newPair() const {
    return {{kPicture, kNewPicture}, {kPalette, kNewPalette}};
  }
  // The painter's sweep: the first use of the drive.
  void sweepAsThePainter() {
    dos.mapDrive('A', {drive, false, std::nullopt});
    dos.freeSpace("A:");
  }
  void sweepAsAConversion() { dostemp::removeStaleHere(dir().get()); }
};

TEST_F(DosReplaceTogetherTest, AKillAtAnyStepLeavesBothOldOrBothNewOnceSwept) {
  struct Case {
    Step last;
    bool allNew;
  };
  // The complete journal is the turning point: up to a half-written one the old state must return,
  // from then on the new pair must appear, even when the kill came before any move.
  const Case cases[] = {
      {Step::kWritingFiles, false},  {Step::kFilesWritten, false}, {Step::kWritingJournal, false},
      {Step::kJournalWritten, true}, {Step::kFirstMoved, true},    {Step::kBothMoved, true},
      {Step::kJournalRemoved, true},
  };
  for (const Case& c : cases) {
    for (const bool oldPairThere : {true, false}) {
      for (const bool painter : {false, true}) {
        SCOPED_TRACE(testing::Message() << "killed after step " << static_cast<int>(c.last)
                                        << (oldPairThere ? ", over an old pair" : ", no old pair")
                                        << (painter ? ", the painter sweeps" : ", a conversion"));
        writeOldPair();
        if (!oldPairThere) fs::remove(drive / kPicture), fs::remove(drive / kPalette);
        killedAfter(c.last);
        if (painter) {
          sweepAsThePainter();
        } else {
          sweepAsAConversion();
        }
        const std::map<std::string, std::string> old =
            oldPairThere ? oldPair() : std::map<std::string, std::string>{};
        EXPECT_EQ(files(), c.allNew ? newPair() : old);
        for (const auto& e : fs::directory_iterator(drive)) fs::remove_all(e.path());
      }
    }
  }
}

// A journal a killed process left, made by hand: the process's temporary files hold the new pair.
class HandMadeJournalTest : public DosReplaceTogetherTest {
 protected:
  void SetUp() override {
    DosReplaceTogetherTest::SetUp();
    // Ended and waited for, so that the id in the names below belongs to no running process and
    // the sweep takes the files as stale.
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    pid = std::to_string(child);
    pictureTemp = ".vd-save-" + pid + "-0";
    paletteTemp = ".vd-save-" + pid + "-1";
    journalName = ".vd-save-" + pid + "-2.journal";
  }
  void writeFiles() {
    writeOldPair();
    writeHost(drive / pictureTemp, kNewPicture);
    writeHost(drive / paletteTemp, kNewPalette);
  }
  // The four fields of a move of `temp` onto `target`, as the file there is now.
  std::vector<std::string> move(const std::string& temp, const std::string& target) const {
    // The temporary file has to exist by now: its inode number and size go into the journal, and
    // the sweep must follow a move only when both still match.
    struct stat st {};
    stat((drive / temp).c_str(), &st);
    return {temp, target, std::to_string(st.st_ino), std::to_string(st.st_size)};
  }
  std::vector<std::string> validFields() const {
    std::vector<std::string> f = {"veldran journal 1"};
    for (const auto& m : {move(pictureTemp, kPicture), move(paletteTemp, kPalette)}) {
      f.insert(f.end(), m.begin(), m.end());
    }
    f.push_back("end");
    return f;
  }
  static std::string joined(const std::vector<std::string>& fields) {
    std::string text;
    for (const std::string& f : fields) text += f + '\0';
    return text;
  }

  std::string pid, pictureTemp, paletteTemp, journalName;
};

TEST_F(HandMadeJournalTest, ACompleteJournalIsCompleted) {
  writeFiles();
  writeHost(drive / journalName, joined(validFields()));
  sweepAsAConversion();
  EXPECT_EQ(files(), newPair());
}

TEST_F(HandMadeJournalTest, AJournalThatIsDamagedOrPointsElsewhereIsNeverFollowed) {
  // Each case changes a valid journal's fields (the picture's move is fields 1-4, the
  // palette's 5-8) or gives its whole text.
  using Fields = std::vector<std::string>;
  struct Case {
    const char* what;
    std::function<std::string(Fields)> text;
    std::function<void()> onDisk = [] {};  // after the journal is written
  };
  const auto unchanged = [](Fields f) { return joined(f); };
  // Makes a case that swaps one field of a valid journal. The inner function holds copies of i and
  // value, as it is called after this one has returned.
  const auto field = [](size_t i, std::string value) {
    return [i, value](Fields f) {
      f[i] = value;
      return joined(f);
    };
  };
  const std::string fullPath = (base / "SECRET.PTN").string();
  const Case cases[] = {
      {"a target in the folder above", field(2, "../SECRET.PTN")},
      {"a target by its full path", field(2, fullPath)},
      {"a target in a subfolder", field(6, "OUTSIDE/PIC.C16")},
      {"the folder above as the target", field(2, "..")},
      {"the folder itself as the target", field(2, ".")},
      {"an empty target", field(2, "")},
      {"a temporary file as the target", field(2, ".vd-save-" + pid + "-9")},
      {"a journal as the target", field(2, ".vd-save-" + pid + "-9.journal")},
      {"a target of 256 characters", field(2, std::string(256, 'P'))},
      {"a user's file as the file to move", field(1, kPalette)},
      {"a file of the folder above to move", field(1, "../SECRET.PTN")},
      {"another process's file to move", field(5, ".vd-save-1-1")},
      {"one target twice", field(6, kPicture)},
      {"a file to move that is not the one listed", field(3, "1")},
      {"a file to move of another size", field(4, "3")},
      {"the first file there but the second moved", unchanged,
       [&] { fs::rename(drive / paletteTemp, drive / kPalette); }},
      {"a size that is no number", field(8, "11x")},
      {"a negative size", field(8, "-11")},
      {"another format", field(0, "veldran journal 2")},
      {"no end mark", [](Fields f) { return joined(Fields(f.begin(), f.end() - 1)); }},
      {"the end mark with a move cut short",
       [](Fields f) {
         // Drops the palette's size, the field before the end mark, which leaves 9 fields and a
         // second move of three.
         f.erase(f.end() - 2);
         return joined(f);
       }},
      {"cut short inside a field", [](Fields f) { return joined(f).substr(0, 40); }},
      {"no NUL at the end", [](Fields f) { return joined(f) + "x"; }},
      {"empty", [](Fields) { return std::string(); }},
      {"garbage", [](Fields) { return std::string("\x89PNG\r\n\x1a\n\0\0\xff", 11); }},
  };
  const std::map<std::string, std::string> before = outside();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFiles();
    // writeFiles() comes first, as validFields() reads the inode numbers of the files it makes,
    // and these may change from case to case.
    writeHost(drive / journalName, c.text(validFields()));
    c.onDisk();
    // Taken after onDisk(), so a file the case itself moved is expected where it is now.
    const std::map<std::string, std::string> left = files();
    sweepAsAConversion();
    // Only the journal and the temporary files go.
    std::map<std::string, std::string> expected;
    for (const auto& [name, bytes] : left) {
      // A refused journal is dropped as a whole: not even its valid move is carried out, so the
      // other files keep their bytes and just the temporary names go.
      if (!dostemp::isTempName(name)) expected[name] = bytes;
    }
    EXPECT_EQ(files(), expected);
    EXPECT_EQ(outside(), before);
    for (const auto& e : fs::directory_iterator(drive)) fs::remove_all(e.path());
    writeHost(base / "SECRET.PTN", "outside");
    for (const auto& e : fs::directory_iterator(base / "OUTSIDE")) fs::remove_all(e.path());
  }
}

TEST_F(HandMadeJournalTest, WhatMayStillBeNeededStaysWithItsFiles) {
  struct Case {
    const char* what;
    std::function<void()> make;  // after the files and a valid journal are written
  };
  // Declared outside the cases because the lock has to last past make() until the sweep has run.
  doshost::Fd held;
  const Case cases[] = {
      {"a journal a process holds",
       [&] {
         held = doshost::Fd(open((drive / journalName).c_str(), O_RDONLY | O_CLOEXEC));
         flock(held.get(), LOCK_EX);
       }},
      {"a target that is a folder now",
       [&] {
         fs::remove(drive / kPicture);
         // A file cannot be renamed onto a folder, so the sweep has to keep the journal and both
         // files for another try.
         fs::create_directory(drive / kPicture);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFiles();
    writeHost(drive / journalName, joined(validFields()));
    c.make();
    const std::map<std::string, std::string> left = files();
    sweepAsAConversion();
    EXPECT_EQ(files(), left);
    // Once what stood in the way is gone, the next sweep completes the pair.
    held = doshost::Fd();
    if (fs::is_directory(drive / kPicture)) fs::remove(drive / kPicture);
    sweepAsAConversion();
    EXPECT_EQ(files(), newPair());
    for (const auto& e : fs::directory_iterator(drive)) fs::remove_all(e.path());
  }
}

TEST_F(HandMadeJournalTest, AJournalLongerThanAnyReplacementWritesIsNotRead) {
  // Valid but for its length: 30 moves onto names of 250 characters.
  std::vector<std::string> fields = {"veldran journal 1"};
  // The targets have 248 + 2 = 250 characters, which a file name may have, so no single move is at
  // fault; together they come to 7500 bytes, and the journal's length has to be what gets it
  // refused.
  for (int i = 0; i < 30; ++i) {
    const std::string temp = ".vd-save-" + pid + "-" + std::to_string(i);
    writeHost(drive / temp, "new");
    for (const std::string& f : move(temp, std::string(248, 'P') + std::to_string(10 + i))) {
      fields.push_back(f);
    }
  }
  fields.push_back("end");
  writeHost(drive / journalName, joined(fields));
  sweepAsAConversion();
  EXPECT_EQ(files(), (std::map<std::string, std::string>{}));
}

TEST_F(HandMadeJournalTest, AnotherUsersJournalIsLeftToItsOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "a journal of another user can only be made as root";
  writeFiles();
  writeHost(drive / journalName, joined(validFields()));
  // The id in the name alone would make the journal stale; the owner of the file is what must hold
  // the sweep back.
  ASSERT_EQ(chown((drive / journalName).c_str(), kOtherOwner, kOtherOwner), 0);
  const std::map<std::string, std::string> left = files();
  sweepAsAConversion();
  EXPECT_EQ(files(), left);
}

TEST_F(HandMadeJournalTest, AJournalThatIsALinkIsNotFollowed) {
  writeFiles();
  // The linked text is a valid journal, so following it would turn the old pair into the new one.
  writeHost(base / "OUTSIDE" / "journal", joined(validFields()));
  fs::create_symlink(base / "OUTSIDE" / "journal", drive / journalName);
  sweepAsAConversion();
  std::map<std::string, std::string> expected = oldPair();
  expected[journalName] = "<link>";  // not ours to remove
  EXPECT_EQ(files(), expected);
}

TEST_F(DosReplaceTogetherTest, AMoveThatFailsLeavesTheOldPairOrTheRestForTheSweep) {
  struct Case {
    std::string blocked;  // the target that is a folder
    size_t failedMove;
    std::map<std::string, std::string> afterwards;  // once the folder is gone and swept
  };
  // When the picture's move fails nothing has moved yet, and the replacement is given up: the old
  // palette is what remains once the folder is removed. When the palette's fails the picture is
  // already new, so the journal must stay and the sweep finishes the pair.
  const Case cases[] = {{kPicture, 0, {{kPalette, kOldPalette}}}, {kPalette, 1, newPair()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blocked);
    writeOldPair();
    fs::remove(drive / c.blocked);
    fs::create_directory(drive / c.blocked);
    // A child makes the replacement so that its id is dead, and its files stale, when the parent
    // sweeps.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int code = 0;
      {
        // The inner block lets the destructors run before _exit(), which would skip them; here a
        // failure and not a kill is tested.
        const doshost::Fd folder = dir();
        TempFile picture, palette;
        picture.create(folder.get(), {});
        palette.create(folder.get(), {});
        picture.writeAll(bytesOf(kNewPicture));
        palette.writeAll(bytesOf(kNewPalette));
        picture.finish();
        palette.finish();
        const Move moves[] = {{picture, kPicture}, {palette, kPalette}};
        const replacement::Failure f = replacement::replaceTogether(folder.get(), moves);
        code = f.error == EISDIR && f.move == c.failedMove ? 0 : 1;
      }
      _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "not EISDIR at that move";
    fs::remove(drive / c.blocked);
    sweepAsAConversion();
    EXPECT_EQ(files(), c.afterwards);
    for (const auto& e : fs::directory_iterator(drive)) fs::remove_all(e.path());
  }
}

}  // namespace
}  // namespace vd::test
