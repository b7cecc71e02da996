/*
 * Checks what the error handler of a file operation shows for each error number, and the state it
 * leaves. Each case starts a new program, opens a file inside a guarded operation and throws the
 * error there. The screen is captured while the handler waits, since it is redrawn once RETURN
 * arrives.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/error.h"
#include "platform/sjis.h"
#include "support/program_fixture.h"
#include "support/temp_folder.h"

namespace vd {
namespace {

struct Case {
  int number;
  const char* message;  // UTF-8; null: nothing shown and the text left as it was
  // Whether the file opened before the error is already closed while the message is on the screen.
  bool closesFiles;
};

// What the screen showed while the handler waited for RETURN.
struct Seen {
  std::string row20;
  bool fileOpen;
};

TEST(FileErrorHandler, EachNumberShowsItsMessageAndWaitsForReturn) {
  const Case cases[] = {
      {69, "BAT ALLOCATION TABLE ｼｭｳﾌｸ [RETURN]ｷｰ", false},
      {70, "BAT ALLOCATION TABLE ｼｭｳﾌｸ [RETURN]ｷｰ", false},
      {err::kAlreadyOpen, "FILE OPEN ERROR [RETURN]ｷｰ", true},
      {err::kBadFileName, "BAT FILE NAME [RETURN]ｷｰ", false},
      {err::kDiskFull, "DISK FULL [RETURN]ｷｰ ", true},
      {err::kIoError, "DISK I/O ERROR [RETURN]ｷｰ", false},
      {err::kNotReady, "DISK OFFLINE [RETURN]ｷｰ", false},
      {err::kWriteProtected, "FILE WRITE PROTECTED [RETURN]ｷｰ", false},
      {err::kFileNotFound, "FILE NOT FOUND [RETURN]ｷｰ", false},
      {err::kPathNotFound, "PATH NOT FOUND [RETURN]ｷｰ", false},
      {err::kNoData, "NO DATA [RETURN]ｷｰ", false},
      {err::kInputPastEnd, nullptr, false},
  };
  const test::TempFolder folder("veldran-file-error");
  for (const Case& c : cases) {
    test::ProgramFixture f;
    f.m.dos.mapDrive('A', {folder.path(), false, std::nullopt});
    f.start();
    // A marker on the message row: a case without a message must leave it standing.
    f.m.text.locate(0, 20);
    f.m.text.print("KEEP");
    std::optional<Seen> seen;
    f.host.onQuery = [&] {
      // The hook runs on every input query, so the first one is kept; later ones could see the
      // screen after the handler has gone on.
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
    // The screen holds Shift-JIS, so the message is converted before the two are compared byte by
    // byte.
    const std::string expected = c.message ? sj(c.message) : std::string("KEEP");
    EXPECT_EQ(seen->row20.substr(0, expected.size()), expected) << c.number;
    EXPECT_EQ(seen->fileOpen, !c.closesFiles) << c.number;
    // Both answers were taken, so the x was read and did not end the wait.
    EXPECT_TRUE(f.host.answeredAll()) << c.number;
    EXPECT_FALSE(f.p.fileOperation.armed()) << c.number;
    // Back on the pattern-edit screen with its console window.
    EXPECT_EQ(f.m.gfx.shownPage(), 1) << c.number;
    EXPECT_TRUE(f.textStartsWith(62, 3, sj("ﾌｧｲﾙ名 :"))) << c.number;
    // Most cases leave file 1 open; it is closed before the next program opens the same file in
    // the shared folder.
    f.m.dos.closeAll();
  }
}

}  // namespace
}  // namespace vd
