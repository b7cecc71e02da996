/*
 * Tests that a save which replaces a host file respects what the host allows: a refusal, the mode
 * and the owner must come out as with a write in place, and temporary files left by dead processes
 * must go. Since root passes permission checks, asUnprivileged() runs the save in a child that has
 * given up root and hands the error number back as its exit status. The later tests plant files
 * with temporary names by hand, then map the drive and let its first use sweep them.
 */
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/host_folder.h"
#include "platform/dos_fixture.h"

namespace vd::test {
namespace {

constexpr int kSegment = 0x10000;
constexpr uid_t kUnprivileged = 65534;  // nobody
constexpr uid_t kOtherOwner = 4321;

mode_t modeOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(stat(p.c_str(), &st), 0);
  return st.st_mode & 07777;
}

class DosReplaceTest : public DosFixture {
 protected:
  std::vector<uint8_t> memory = std::vector<uint8_t>(kSegment, 'n');

  // The error number `action` raises when run as a user who is not root (0: it succeeds), or
  // nothing where no such user can be had. As root the drive is handed to "nobody" first.
  std::optional<int> asUnprivileged(const std::function<void()>& action) {
    if (geteuid() == 0) {
      for (const auto& e : fs::recursive_directory_iterator(base)) {
        // lchown changes a link itself and not the file it points to.
        if (lchown(e.path().c_str(), kUnprivileged, kUnprivileged) != 0) return std::nullopt;
      }
      if (chown(base.c_str(), kUnprivileged, kUnprivileged) != 0) return std::nullopt;
    }
    const pid_t child = fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
      // The groups go first, because after setuid the process has no right left to change them.
      if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kUnprivileged) != 0 ||
                             setuid(kUnprivileged) != 0)) {
        _exit(255);
      }
      // An exit status carries 8 bits and 255 means the change of user failed, so error numbers
      // have to stay below 255. _exit also skips destructors, so the child's copy of the fixture
      // cleans up nothing the parent still uses.
      _exit(errorOf(action));
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255) {
      return std::nullopt;
    }
    return WEXITSTATUS(status);
  }
  void save(const char* path) { dos.memorySave(path, memory, 0, 3); }
};

TEST_F(DosReplaceTest, SaveRefusesWhereAWriteInPlaceIsRefusedAndKeepsTheMode) {
  struct Case {
    mode_t mode;
    int error;
  };
  for (const Case c : {Case{0444, err::kWriteProtected}, Case{0400, err::kWriteProtected},
                       Case{0600, 0}, Case{0640, 0}, Case{0664, 0}}) {
    SCOPED_TRACE(c.mode);
    writeHost(drive / "X.PTN", "old");
    fs::permissions(drive / "X.PTN", static_cast<fs::perms>(c.mode));
    const std::optional<int> error = asUnprivileged([&] { save("A:\\X.PTN"); });
    if (!error) GTEST_SKIP() << "no unprivileged user to run as (setgid/setuid to nobody failed)";
    EXPECT_EQ(*error, c.error);
    EXPECT_EQ(readHost(drive / "X.PTN"), c.error ? "old" : "nnn\x1A");
    EXPECT_EQ(modeOf(drive / "X.PTN"), c.mode);
    fs::remove(drive / "X.PTN");
  }
}

TEST_F(DosReplaceTest, ANewFileGetsTheUsualModeAndASavedOneKeepsItsOwnerWhereItCan) {
  // With a mask of 022 the usual 0666 of a new file becomes 0644, whatever mask the test runs
  // under. The old mask is put back because it belongs to the whole process.
  const mode_t mask = umask(022);
  save("A:\\NEW.PTN");
  EXPECT_EQ(modeOf(drive / "NEW.PTN"), 0644u);
  umask(mask);
  if (geteuid() != 0) GTEST_SKIP() << "keeping another user's ownership needs root";
  writeHost(drive / "THEIRS.PTN", "old");
  ASSERT_EQ(chown((drive / "THEIRS.PTN").c_str(), kOtherOwner, kOtherOwner), 0);
  fs::permissions(drive / "THEIRS.PTN", static_cast<fs::perms>(0660));
  save("A:\\THEIRS.PTN");
  struct stat st {};
  ASSERT_EQ(stat((drive / "THEIRS.PTN").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kOtherOwner);
  EXPECT_EQ(st.st_gid, kOtherOwner);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
}

// A process that has ended: its id is free (until the system hands it out again).
pid_t endedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  // Until it is waited for, an ended child stays as a zombie and its id still counts as taken.
  waitpid(child, nullptr, 0);
  return child;
}

TEST_F(DosReplaceTest, StaleTemporaryFilesGoOnFirstUseAndNeverCount) {
  const std::string dead = std::to_string(endedProcess());
  fs::create_directory(drive / "WORK");
  const std::vector<std::string> stale = {".vd-save-" + dead + "-0", "WORK/.vd-save-" + dead + "-7",
                                          "WORK/.vd-save-" + dead + "-8.journal"};
  // A live process's file and journal, one a writer holds locked, and names that are not ours.
  const std::vector<std::string> kept = {".vd-save-1-0",           ".vd-save-" + dead + "-1",
                                         ".vd-save-" + dead,       ".vd-save-x-0",
                                         "vd-save-" + dead + "-0", ".vd-save-1-2.journal"};
  for (const std::string& n : stale) writeHost(drive / n, std::string(1000, 't'));
  for (const std::string& n : kept) writeHost(drive / n, std::string(10, 'k'));
  // The lock belongs to this open file, so another open of the same file meets it even within one
  // process.
  const doshost::Fd held(open((drive / kept[1]).c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(flock(held.get(), LOCK_EX), 0);

  // Mapped after the files are planted, so that freeSpace() below is the first use and does the
  // sweep.
  dos.mapDrive('A', {drive, false, 100000});
  // Only the three names that are not ours count.
  EXPECT_EQ(dos.freeSpace("A:"), 100000 - 3 * 10);
  for (const std::string& n : stale) EXPECT_FALSE(fs::exists(drive / n)) << n;
  for (const std::string& n : kept) EXPECT_TRUE(fs::exists(drive / n)) << n;
}

TEST_F(DosReplaceTest, AReadOnlyDriveKeepsEvenStaleTemporaryFiles) {
  const std::string name = ".vd-save-" + std::to_string(endedProcess()) + "-0";
  writeHost(drive / name, "t");
  dos.mapDrive('A', {drive, true, std::nullopt});
  // The first use, which would sweep a writable drive.
  dos.freeSpace("A:");
  EXPECT_TRUE(fs::exists(drive / name));
}

}  // namespace
}  // namespace vd::test
