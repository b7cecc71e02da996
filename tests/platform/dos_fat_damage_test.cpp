/*
 * Damages disk images on purpose and checks how they are refused, either with a message when the
 * image is opened or with an error number when a file on it is used. The fixture builds one good
 * image with mtools and keeps its bytes. Tests then alter bytes, mostly in a copy of these, write
 * them to a second file and open that directly or through a mapped drive. Where an operation fails
 * on a damaged image, the tests also compare the file with what was written, so that a refusal
 * cannot leave a half-made change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dos/disk_image.h"
#include "platform/dos/dos.h"
#include "platform/error.h"
#include "platform/fat_oracle.h"
#include "platform/text_layer.h"
#include "support/error_of.h"
#include "support/temp_folder.h"

namespace vd::test {
namespace {

using namespace fatoracle;

// Where mformat puts things on a 2HD disk: 1024-byte sectors, one reserved, two tables of two
// sectors, six root sectors.
constexpr size_t kFat = 1024, kFatBytes = 2 * 1024, kRoot = 5 * 1024;
constexpr size_t kFirstSlot = kRoot;  // SET.PTN, the only file
// Offsets inside a directory entry: the first cluster is written as 16 bits, the size as 32.
constexpr size_t kSlotCluster = 26, kSlotSize = 28;
// Offsets from the start of the raw image. Sectors per cluster and the table count are single
// bytes, the others 16-bit values.
constexpr size_t kBytesPerSector = 11, kSectorsPerCluster = 13, kFatCount = 16, kRootEntries = 17,
                 kSectorsPerFat = 22;

// Writes the 12-bit entry n of the table at byte offset `table`. Two entries share three bytes, so
// entry n starts at byte n * 3 / 2: entry 3 at byte 4, in the high 12 bits of the pair there,
// entry 4 at byte 6, in the low 12. The other four bits belong to a neighbour and are kept.
// `value` must fit in 12 bits, or for an even n it would spill into that neighbour.
void setFat12(std::string& image, size_t table, uint32_t n, uint32_t value) {
  const size_t at = table + n + n / 2;
  // The casts stop a char of 0x80 or more from being sign-extended into the other byte.
  uint32_t pair = static_cast<uint8_t>(image[at]) | static_cast<uint8_t>(image[at + 1]) << 8;
  pair = (n & 1) ? (pair & 0x000F) | value << 4 : (pair & 0xF000) | value;
  put16(image, at, pair);
}
// Changes both copies alike, so a test meets the bad entry itself and not a disagreement between
// the tables.
void setBothFats(std::string& image, uint32_t n, uint32_t value) {
  setFat12(image, kFat, n, value);
  setFat12(image, kFat + kFatBytes, n, value);
}

class FatDamageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here also keeps the test body from running, so tests can rely on `good` being
    // filled.
    if (!haveTools()) GTEST_SKIP() << "mtools and fsck.fat (dosfstools) are not installed";
    ASSERT_EQ(mformat(raw, k2hd), 0);
    writeFile(dir / "file", std::string(3000, 'f'));  // clusters 2, 3 and 4
    ASSERT_EQ(mcopyIn(raw, dir / "file", "SET.PTN"), 0);
    good = readFile(raw);
  }

  // The problem DiskImage::open finds in `bytes`, empty if none.
  std::string problemOf(const std::string& bytes, int disk = 1) {
    writeFile(image, bytes);
    return DiskImage::open(image, disk, true).problem;
  }
  // The error number a load of SET.PTN and a save over it raise on `bytes`; the image file must
  // be left as it was whenever the save fails.
  std::pair<int, int> errorsInUse(const std::string& bytes) {
    writeFile(image, bytes);
    Dos dos;
    dos.mapDrive('A', {image, false, std::nullopt});
    std::vector<uint8_t> segment(0x10000, 0);
    // The load comes first because a save that succeeds replaces SET.PTN and with it the damage.
    const int load = errorOf([&] { dos.memoryLoad("A:\\SET.PTN", segment, 0); });
    const int save = errorOf([&] { dos.memorySave("A:\\SET.PTN", segment, 0, 10); });
    if (save != 0) {
      EXPECT_EQ(readFile(image), bytes) << "a failed save changed the image";
    }
    return {load, save};
  }

  // Members are initialised in this order: the folder must exist before the paths derived from it.
  TempFolder folder{"veldran-fat-damage"};
  fs::path dir = folder.path();
  fs::path raw = dir / "good.raw";
  fs::path image = dir / "damaged.img";
  std::string good;
};

TEST_F(FatDamageTest, StartRefusesImagesThatLieWithAMessage) {
  struct Damage {
    const char* what;
    std::function<void(std::string&)> apply;
    const char* message;  // a part of the message
  };
  const std::vector<Damage> damages = {
      {"0 bytes a sector", [](std::string& b) { put16(b, kBytesPerSector, 0); },
       "0 bytes a sector"},
      {"3 bytes a sector", [](std::string& b) { put16(b, kBytesPerSector, 3); },
       "3 bytes a sector"},
      {"0 sectors a cluster", [](std::string& b) { b[kSectorsPerCluster] = 0; },
       "0 sectors a cluster"},
      {"tables past the end", [](std::string& b) { put16(b, kSectorsPerFat, 0xFFFF); },
       "allocation tables run past the end"},
      {"no table", [](std::string& b) { b[kFatCount] = 0; }, "no usable allocation table"},
      {"root past the end", [](std::string& b) { put16(b, kRootEntries, 0xFFFF); },
       "root directory runs past the end"},
      {"truncated", [](std::string& b) { b.resize(b.size() / 2); }, "truncated?"},
      {"no image", [](std::string& b) { b.assign(5000, 'x'); }, "no FAT file system"},
      {"empty", [](std::string& b) { b.clear(); }, "empty"},
      {"FDI cut short", [](std::string& b) { b = wrap(b, Container::kFdi, k2hd).substr(0, 9000); },
       "FDI image is truncated"},
      {"D88 track outside",
       [](std::string& b) {
         // Wrapping comes before the damage, since the offsets below are those of the D88
         // container and the size is that of the wrapped image.
         b = wrap(b, Container::kD88, k2hd);
         put32(b, d88Track(5), static_cast<uint32_t>(b.size()) + 100);
       },
       "D88 track 5 points outside the disk"},
      {"D88 sector size lies",
       [](std::string& b) {
         b = wrap(b, Container::kD88, k2hd);
         put16(b, kD88Header + kD88DataSize, 0x8000);
       },
       "D88 track 0 has a sector of a size"},
      {"D88 sector size code past 4096 bytes",
       [](std::string& b) {
         b = wrap(b, Container::kD88, k2hd);
         b[kD88Header + kD88SizeCode] = static_cast<char>(0xFF);
       },
       "D88 track 0 has a sector of a size"},
      {"D88 track listed twice",
       [](std::string& b) {
         // Tracks 0 and 1 now both point at the same sectors.
         b = wrap(b, Container::kD88, k2hd);
         put32(b, d88Track(1), get32(b, d88Track(0)));
       },
       "D88 tracks share sectors"},
      {"D88 track inside another",
       [](std::string& b) {
         b = wrap(b, Container::kD88, k2hd);
         // Track 2 starts at track 1's second sector.
         put32(b, d88Track(2),
               get32(b, d88Track(1)) + static_cast<uint32_t>(kD88SectorHeader + k2hd.sectorBytes));
       },
       "D88 tracks share sectors"},
      {"D88 sector count lies",
       [](std::string& b) {
         b = wrap(b, Container::kD88, k2hd);
         // Tracks lie one after another behind the header, so the last starts after heads *
         // cylinders - 1 whole tracks. Its index is the 153 in the message.
         const size_t last = kD88Header + (k2hd.heads * k2hd.cylinders - 1) * k2hd.sectorsPerTrack *
                                              (kD88SectorHeader + k2hd.sectorBytes);
         put16(b, last + kD88SectorCount, 60);  // the last track claims 60 sectors
       },
       "D88 track 153 has a sector outside the disk"},
  };
  for (const Damage& d : damages) {
    std::string bytes = good;
    d.apply(bytes);
    const std::string problem = problemOf(bytes);
    EXPECT_NE(problem.find(d.message), std::string::npos) << d.what << ": " << problem;
    // The message has to stay on one line.
    EXPECT_EQ(problem.find('\n'), std::string::npos) << d.what;
  }
  // The undamaged image must give no problem, or the refusals above would prove nothing.
  EXPECT_EQ(problemOf(good), "");
  EXPECT_NE(problemOf(wrap(good, Container::kD88, k2hd), 2).find("holds 1 disk(s), not 2"),
            std::string::npos);
}

TEST_F(FatDamageTest, DamagedChainsAreDiskIoErrorsAndNothingIsWritten) {
  struct Damage {
    const char* what;
    std::function<void(std::string&)> apply;
    int loadError = err::kIoError;
    int saveError = err::kIoError;  // a whole chain can be freed: a save over the file mends it
  };
  // The good chain is 2, 3, 4. Pointing 4 back at 2 makes it endless; 1 lies below the first data
  // cluster, 2; 0xFF0 is below the end marks, which start at 0xFF8, so it counts as a link. In the
  // last two rows the chain stays whole and only the size is wrong: three clusters hold 3072
  // bytes, not 9000. There the load fails but the save succeeds.
  const std::vector<Damage> damages = {
      {"a loop", [](std::string& b) { setBothFats(b, 4, 2); }},
      {"into the table", [](std::string& b) { setBothFats(b, 3, 1); }},
      {"past the end", [](std::string& b) { setBothFats(b, 3, 0xFF0); }},
      {"a free cluster", [](std::string& b) { setBothFats(b, 3, 0); }},
      {"first cluster past the end",
       [](std::string& b) { put16(b, kFirstSlot + kSlotCluster, 4000); }},
      {"longer than its chain", [](std::string& b) { put32(b, kFirstSlot + kSlotSize, 9000); },
       err::kIoError, 0},
      // Too long for a memory image before its chain is looked at, as on a folder.
      {"4 GiB long", [](std::string& b) { put32(b, kFirstSlot + kSlotSize, 0xFFFFFFFF); },
       err::kIllegalCall, 0},
  };
  for (const Damage& d : damages) {
    std::string bytes = good;
    d.apply(bytes);
    EXPECT_EQ(errorsInUse(bytes), std::make_pair(d.loadError, d.saveError)) << d.what;
  }
  EXPECT_EQ(errorsInUse(good), std::make_pair(0, 0));
}

TEST_F(FatDamageTest, AFolderWhoseEntryNamesClusterZeroIsDamage) {
  ASSERT_EQ(sh("mmd -i " + quoted(raw) + " ::SUB"), 0);
  // Read again because SUB was added to `raw` after `good` was taken.
  std::string bytes = readFile(raw);
  // Entries are 32 bytes long, so SUB's follows 32 bytes after the first. Cluster 0 stands for the
  // root only in a ".." entry; in SUB's own entry it must raise an error, both for listing and for
  // saving into the folder.
  put16(bytes, kFirstSlot + 32 + kSlotCluster, 0);  // SUB, after SET.PTN
  writeFile(image, bytes);
  Dos dos;
  dos.mapDrive('A', {image, false, std::nullopt});
  TextLayer text;
  EXPECT_EQ(errorOf([&] { dos.listDirectory("A:\\SUB", text, [] { return false; }); }),
            err::kIoError);
  std::vector<uint8_t> segment(16, 0);
  EXPECT_EQ(errorOf([&] { dos.memorySave("A:\\SUB\\X.PTN", segment, 0, 4); }), err::kIoError);
  EXPECT_EQ(readFile(image), bytes);
}

TEST_F(FatDamageTest, WriteProtectedD88AndSecondWriterRefuseToWrite) {
  writeFile(image, wrap(good, Container::kD88, k2hd, true));
  Dos dos;
  dos.mapDrive('A', {image, false, std::nullopt});
  std::vector<uint8_t> segment(16, 0);
  EXPECT_EQ(errorOf([&] { dos.memorySave("A:\\NEW.PTN", segment, 0, 4); }), err::kWriteProtected);
  // Write protection stops only the save; the same image still loads.
  EXPECT_EQ(errorOf([&] { dos.memoryLoad("A:\\SET.PTN", segment, 0); }), 0);

  writeFile(image, good);
  const DiskImage::Opened first = DiskImage::open(image, 1, true);
  ASSERT_TRUE(first.image);
  EXPECT_TRUE(first.image->writable());
  // `first` is still in scope and holds the image, so the second open succeeds but only for
  // reading.
  const DiskImage::Opened second = DiskImage::open(image, 1, true);
  ASSERT_TRUE(second.image);
  EXPECT_TRUE(second.lockedElsewhere);
  EXPECT_FALSE(second.image->writable());
}

}  // namespace
}  // namespace vd::test
