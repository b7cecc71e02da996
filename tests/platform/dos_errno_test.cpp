#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "platform/dos/host_folder.h"
#include "platform/dos_fixture.h"

namespace vd::test {
namespace {

// How each host failure a drive can meet is reported to the program.
TEST(DosErrnoTest, HostFailuresAsMachineErrors) {
  struct Case {
    int host;
    int machine;
  };
  for (const Case c : {Case{ENOENT, err::kFileNotFound}, Case{ENOTDIR, err::kFileNotFound},
                       Case{EISDIR, err::kWriteProtected}, Case{EACCES, err::kWriteProtected},
                       Case{EPERM, err::kWriteProtected}, Case{EROFS, err::kWriteProtected},
                       Case{ENOSPC, err::kDiskFull}, Case{EDQUOT, err::kDiskFull},
                       Case{EIO, err::kIoError}, Case{ELOOP, err::kBadFileName},
                       Case{ENAMETOOLONG, err::kBadFileName}, Case{EHOSTDOWN, err::kIoError}}) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(doshost::errorFromErrno(c.host), c.machine);
  }
}

TEST(DosErrnoTest, EachHostErrorHasOneRow) {
  const auto table = doshost::errnoTable();
  for (size_t i = 0; i < table.size(); ++i) {
    for (size_t j = i + 1; j < table.size(); ++j) EXPECT_NE(table[i].host, table[j].host);
  }
}

using DosFolderAsFileTest = DosFixture;

// A folder where a file is expected is refused alike by every service that opens a file.
TEST_F(DosFolderAsFileTest, EveryServiceAnswersWriteProtected) {
  fs::create_directory(drive / "DIR.PTN");
  std::vector<uint8_t> segment(0x10000);
  EXPECT_EQ(errorOf([&] { dos.memoryLoad("A:\\DIR.PTN", segment, 0); }), err::kWriteProtected);
  EXPECT_EQ(errorOf([&] { dos.memorySave("A:\\DIR.PTN", segment, 0, 4); }), err::kWriteProtected);
  EXPECT_EQ(errorOf([&] { dos.openRecordFile("A:\\DIR.PTN", 1); }), err::kWriteProtected);
  EXPECT_TRUE(fs::is_directory(drive / "DIR.PTN"));
}

}  // namespace
}  // namespace vd::test
