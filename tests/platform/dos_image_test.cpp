/*
 * Exercises saving and loading raw byte images between a DOS file and a 64 KiB segment. Each test
 * prepares host files on drive A:, calls memoryLoad or memorySave with a DOS path, then checks the
 * error number, the bytes in memory or the files left on the host. Both directions share one rule:
 * a save appends the end byte 1Ah, and a load drops it when it comes last. Memory starts filled
 * with a marker value, so a byte stored where none belongs shows up.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/dos_fixture.h"

namespace vd::test {
namespace {

constexpr int kSegment = 0x10000;
constexpr int kTiles = 0x2600;
constexpr int kTileTable = 1024;
constexpr uint8_t kEnd = 0x1A;
constexpr uint8_t kUntouched = 0xEE;

class DosImageTest : public DosFixture {
 protected:
  // The segment with guard bytes after it, to see that nothing is written past its end.
  std::vector<uint8_t> memory = std::vector<uint8_t>(kSegment + 16, kUntouched);
  std::span<uint8_t> segment() { return std::span<uint8_t>(memory).first(kSegment); }

  // Yields capital letters alone, so no byte equals the end byte or the marker. 7 and 26 share no
  // factor, so the text runs A, H, O, V, C... and repeats after 26 bytes; a shift by one byte
  // shows.
  static std::string pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 % 26 + 'A');
    return s;
  }
  // Reads the whole vector, not the segment, so an offset of kSegment reaches the guard bytes.
  std::string stored(int offset, int n) const {
    return std::string(memory.begin() + offset, memory.begin() + offset + n);
  }
  // Names in the drive's root, hidden ones included.
  std::vector<std::string> rootNames() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(drive)) names.push_back(e.path().filename());
    // The host lists a folder in no fixed order; sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(DosImageTest, LoadDropsOnlyAFinalEndByte) {
  const std::string tiles = pattern(kTileTable);
  writeHost(drive / "WITH.PTN", tiles + char(kEnd));
  writeHost(drive / "WITHOUT.PTN", tiles);

  dos.memoryLoad("A:\\WITH.PTN", segment(), kTiles);
  EXPECT_EQ(stored(kTiles, kTileTable), tiles);
  EXPECT_EQ(memory[kTiles + kTileTable], kUntouched);

  // Without this refill the second load could pass on the bytes the first one left.
  std::fill(memory.begin(), memory.end(), kUntouched);
  dos.memoryLoad("A:\\WITHOUT.PTN", segment(), kTiles);
  EXPECT_EQ(stored(kTiles, kTileTable), tiles);
  EXPECT_EQ(memory[kTiles + kTileTable], kUntouched);
}

TEST_F(DosImageTest, LoadOfAShortOrEmptyFileStoresOnlyWhatItHolds) {
  writeHost(drive / "SHORT.PTN", "ABC" + std::string(1, char(kEnd)));
  writeHost(drive / "EMPTY.PTN", "");
  dos.memoryLoad("A:\\SHORT.PTN", segment(), kTiles);
  EXPECT_EQ(stored(kTiles, 4), "ABC" + std::string(1, char(kUntouched)));
  dos.memoryLoad("A:\\EMPTY.PTN", segment(), 0);
  EXPECT_EQ(memory[0], kUntouched);
}

// A file of 65536 bytes is refused with nothing stored; one of 65535 still loads whole.
TEST_F(DosImageTest, LoadRefusesSixtyFourKibAndMore) {
  writeHost(drive / "BIG.PTN", pattern(kSegment));
  EXPECT_EQ(errorOf([&] { dos.memoryLoad("A:\\BIG.PTN", segment(), 0); }), err::kIllegalCall);
  EXPECT_EQ(stored(0, 8), std::string(8, char(kUntouched)));

  writeHost(drive / "MOST.PTN", pattern(kSegment - 1));
  dos.memoryLoad("A:\\MOST.PTN", segment(), 0);
  EXPECT_EQ(stored(0, kSegment - 1), pattern(kSegment - 1));
}

TEST_F(DosImageTest, LoadNearTheSegmentEndStoresOnlyWhatFits) {
  const std::string tiles = pattern(kTileTable);
  writeHost(drive / "P.PTN", tiles + char(kEnd));
  // 256 of the file's 1025 bytes fit from here; the other 769 are dropped without an error.
  const int offset = kSegment - 256;
  dos.memoryLoad("A:\\P.PTN", segment(), offset);
  EXPECT_EQ(stored(offset, 256), tiles.substr(0, 256));
  EXPECT_EQ(stored(kSegment, 16), std::string(16, char(kUntouched)));
  EXPECT_EQ(errorOf([&] { dos.memoryLoad("A:\\P.PTN", segment(), kSegment + 1); }),
            err::kIllegalCall);
}

TEST_F(DosImageTest, LoadOfAMissingFileIs53) {
  EXPECT_EQ(errorOf([&] { dos.memoryLoad("A:\\NONE.PTN", segment(), kTiles); }),
            err::kFileNotFound);
  EXPECT_EQ(errorOf([&] { dos.memoryLoad("A:\\NODIR\\X.PTN", segment(), kTiles); }),
            err::kFileNotFound);
  EXPECT_FALSE(fs::exists(drive / "NONE.PTN"));
}

TEST_F(DosImageTest, SaveWritesTheBytesAndTheEndByteAndReplacesTheOldFile) {
  const std::string tiles = pattern(kTileTable);
  std::copy(tiles.begin(), tiles.end(), memory.begin() + kTiles);
  // Longer than the 1025 bytes that replace it, so a leftover tail of the old file would show.
  writeHost(drive / "SET.PTN", std::string(5000, 'o'));
  dos.memorySave("A:\\SET.PTN", segment(), kTiles, kTileTable);
  EXPECT_EQ(readHost(drive / "SET.PTN"), tiles + char(kEnd));
  EXPECT_EQ(rootNames(), std::vector<std::string>{"SET.PTN"});  // no temporary file left

  dos.memorySave("A:\\ZERO.PTN", segment(), 0, 0);
  EXPECT_EQ(readHost(drive / "ZERO.PTN"), std::string(1, char(kEnd)));
}

TEST_F(DosImageTest, SaveRefusesStretchesOutsideTheSegmentOrTooBigToLoad) {
  // In turn: 65526 + 11 ends one byte past the segment, a negative offset, a negative length, and
  // 65535 bytes that the end byte turns into 65536, a size memoryLoad refuses.
  for (const std::pair<int, int>& stretch : {std::pair{kSegment - 10, 11}, std::pair{-1, 4},
                                             std::pair{0, -1}, std::pair{0, kSegment - 1}}) {
    EXPECT_EQ(
        errorOf([&] { dos.memorySave("A:\\X.PTN", segment(), stretch.first, stretch.second); }),
        err::kIllegalCall);
  }
  EXPECT_FALSE(fs::exists(drive / "X.PTN"));
  // 65534 bytes and the end byte make 65535, the largest file that loads.
  dos.memorySave("A:\\X.PTN", segment(), 1, kSegment - 2);
  EXPECT_EQ(fs::file_size(drive / "X.PTN"), static_cast<uintmax_t>(kSegment - 1));
}

TEST_F(DosImageTest, SavePastTheCapacityLeavesTheOldFile) {
  writeHost(drive / "SET.PTN", "old");
  // The old file's 3 bytes give way to 1025: one byte more than the capacity.
  dos.mapDrive('A', {drive, false, kTileTable});
  EXPECT_EQ(errorOf([&] { dos.memorySave("A:\\SET.PTN", segment(), kTiles, kTileTable); }),
            err::kDiskFull);
  EXPECT_EQ(readHost(drive / "SET.PTN"), "old");
  EXPECT_EQ(rootNames(), std::vector<std::string>{"SET.PTN"});

  // 1025 bytes now fit exactly: the 3 bytes of the file being replaced are not added to the new
  // size.
  dos.mapDrive('A', {drive, false, 1 + kTileTable});
  dos.memorySave("A:\\SET.PTN", segment(), kTiles, kTileTable);
  EXPECT_EQ(fs::file_size(drive / "SET.PTN"), 1u + kTileTable);
}

// A host that stops a write part-way: the file size limit of a child process.
TEST_F(DosImageTest, SaveThatFailsPartWayLeavesTheOldFile) {
  writeHost(drive / "SET.PTN", "old");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error that
    // memorySave can report.
    signal(SIGXFSZ, SIG_IGN);
    // Less than the 1025 bytes of the save, and set in the child so that the parent stays
    // unlimited.
    const rlimit limit{512, 512};
    setrlimit(RLIMIT_FSIZE, &limit);
    // The error number travels to the parent as the exit status. _exit keeps the child from
    // running destructors and exit handlers that belong to the parent's test run.
    _exit(errorOf([&] { dos.memorySave("A:\\SET.PTN", segment(), kTiles, kTileTable); }));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), err::kDiskFull);
  EXPECT_EQ(readHost(drive / "SET.PTN"), "old");
  EXPECT_EQ(rootNames(), std::vector<std::string>{"SET.PTN"});
}

TEST_F(DosImageTest, ReadOnlyDriveLoadsButDoesNotSave) {
  writeHost(drive / "SET.PTN", "AB");
  dos.mapDrive('A', {drive, true, std::nullopt});
  dos.memoryLoad("A:\\SET.PTN", segment(), 0);
  EXPECT_EQ(stored(0, 2), "AB");
  EXPECT_EQ(errorOf([&] { dos.memorySave("A:\\SET.PTN", segment(), 0, 10); }),
            err::kWriteProtected);
  EXPECT_EQ(errorOf([&] { dos.memorySave("A:\\NEW.PTN", segment(), 0, 10); }),
            err::kWriteProtected);
  EXPECT_EQ(readHost(drive / "SET.PTN"), "AB");
  EXPECT_EQ(rootNames(), std::vector<std::string>{"SET.PTN"});
}

TEST_F(DosImageTest, SaveKeepsTheHostSpellingOfAnExistingFile) {
  writeHost(drive / "set.ptn", "old");
  dos.memorySave("A:\\SET.PTN", segment(), 0, 2);
  EXPECT_EQ(rootNames(), std::vector<std::string>{"set.ptn"});
  EXPECT_EQ(fs::file_size(drive / "set.ptn"), 3u);
}

}  // namespace
}  // namespace vd::test
