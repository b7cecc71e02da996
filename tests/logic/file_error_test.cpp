/*
 * Checks how a file operation ends when its body throws. A MachineError shows the message for its
 * number, if it has one, and waits for RETURN; AbandonFileOperation just ends the operation. In
 * both cases open files are closed and run() returns kNextPass. The message is gone once the edit
 * screen is back, so the first test reads the screen from the host's onQuery hook while the
 * handler is still waiting.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "logic/shared/jumps.h"
#include "platform/error.h"
#include "platform/sjis.h"
#include "platform/text_layer.h"
#include "support/program_fixture.h"
#include "support/temp_folder.h"

namespace vd {
namespace {

struct Case {
  int number;
  const char* message;  // UTF-8; null: nothing shown and the text left as it was
};

// What the screen showed while the handler waited for RETURN.
struct Seen {
  std::string row20;
  bool fileOpen;
};

TEST(FileErrorHandler, EachNumberShowsItsMessageAndWaitsForReturn) {
  const Case cases[] = {
      {69, "BAT ALLOCATION TABLE ｼｭｳﾌｸ [RETURN]ｷｰ"},
      {70, "BAT ALLOCATION TABLE ｼｭｳﾌｸ [RETURN]ｷｰ"},
      {err::kAlreadyOpen, "FILE OPEN ERROR [RETURN]ｷｰ"},
      {err::kBadFileName, "BAT FILE NAME [RETURN]ｷｰ"},
      {err::kDiskFull, "DISK FULL [RETURN]ｷｰ "},
      {err::kIoError, "DISK I/O ERROR [RETURN]ｷｰ"},
      {err::kNotReady, "DISK OFFLINE [RETURN]ｷｰ"},
      {err::kWriteProtected, "FILE WRITE PROTECTED [RETURN]ｷｰ"},
      {err::kFileNotFound, "FILE NOT FOUND [RETURN]ｷｰ"},
      {err::kPathNotFound, "PATH NOT FOUND [RETURN]ｷｰ"},
      {err::kNoData, "NO DATA [RETURN]ｷｰ"},
      {err::kInputPastEnd, nullptr},
  };
  const test::TempFolder folder("veldran-file-error");
  for (const Case& c : cases) {
    // A fresh program for each number keeps text and open files of one case out of the next.
    test::ProgramFixture f;
    f.m.dos.mapDrive('A', {folder.path(), false, std::nullopt});
    f.start();
    f.m.text.locate(0, 20);
    // The marker must survive an error without a message and be overwritten by one that has a
    // message.
    f.m.text.print("KEEP");
    std::optional<Seen> seen;
    f.host.onQuery = [&] {
      // The first query is the one that counts; at later ones RETURN may already have been taken.
      if (!seen) seen = Seen{f.textAt(0, 20, kTextColumns), f.m.dos.isOpen(1)};
    };
    f.host.answer("x");  // only RETURN ends the wait
    f.host.answer("\r");
    EXPECT_EQ(f.p.fileOperation.run([&] {
      f.m.dos.openRecordFile("A:\\OPEN.p16", 1);
      throw MachineError(c.number);
    }),
              AfterOperation::kNextPass)
        << c.number;
    ASSERT_TRUE(seen.has_value()) << c.number;
    // sj gives Shift-JIS, as the text layer holds it. Comparing a prefix leaves the rest of the
    // row open.
    const std::string expected = c.message ? sj(c.message) : std::string("KEEP");
    EXPECT_EQ(seen->row20.substr(0, expected.size()), expected) << c.number;
    EXPECT_FALSE(seen->fileOpen) << c.number;  // whatever the error, the next open works
    EXPECT_TRUE(f.host.answeredAll()) << c.number;
    EXPECT_FALSE(f.p.fileOperation.armed()) << c.number;
    // Back on the pattern-edit screen with its console window.
    EXPECT_EQ(f.m.gfx.shownPage(), 1) << c.number;
    EXPECT_TRUE(f.textStartsWith(62, 3, sj("ﾌｧｲﾙ名 :"))) << c.number;
    f.m.dos.closeAll();
  }
}

TEST(FileErrorHandler, AnAbandonedOperationClosesItsFiles) {
  const test::TempFolder folder("veldran-file-abandoned");
  test::ProgramFixture f;
  f.m.dos.mapDrive('A', {folder.path(), false, std::nullopt});
  f.start();
  EXPECT_EQ(f.p.fileOperation.run([&] {
    f.m.dos.openRecordFile("A:\\OPEN.p16", 1);
    // A second open file shows that closing does not stop at the first.
    f.m.dos.openRecordFile("A:\\OPEN.C16", 2);
    throw AbandonFileOperation{};
  }),
            AfterOperation::kNextPass);
  EXPECT_FALSE(f.m.dos.isOpen(1));
  EXPECT_FALSE(f.m.dos.isOpen(2));
}

}  // namespace
}  // namespace vd
