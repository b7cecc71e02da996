/*
 * Checks how a screenshot gets its file name, its folder and its window title, and how a failed
 * save is reported. The naming, folder and title functions get fixed inputs and are compared with
 * exact results, while the saving tests write into temporary folders. saveScreenshot is handed an
 * existing folder, whereas a ScreenshotShelf keeps the folder it was given, makes it when a shot
 * is saved and remembers that a problem was already reported. The problem text in a Shot is also
 * the input of the title.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>

#include "host/sdl/screenshot.h"
#include "host/sdl/screenshot_folder.h"
#include "host/window_title.h"
#include "support/temp_folder.h"

namespace vd {
namespace {

// std::tm counts years from 1900 and months from 0, so March 2024 is 124 and 2. The one-digit
// fields show that the name pads with zeros.
std::tm moment() {
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 2;  // March
  t.tm_mday = 5;
  t.tm_hour = 7;
  t.tm_min = 8;
  t.tm_sec = 9;
  return t;
}

TEST(SdlScreenshot, NameCarriesTheLocalDateAndTime) {
  EXPECT_EQ(screenshotName(moment()), "veldran-20240305-070809.png");
  EXPECT_EQ(screenshotName(moment(), 2), "veldran-20240305-070809-2.png");
}

TEST(SdlScreenshot, ShotsOfOneSecondDoNotOverwriteEachOther) {
  const test::TempFolder temp("veldran-shot-test");
  const std::filesystem::path& folder = temp.path();
  auto frame = std::make_unique<Composer::Frame>();
  frame->fill(0x123456);
  // Both saves normally fall within one second and so start from the same name. If the second
  // changes between them the names differ anyway, so the test does not depend on timing.
  const auto first = saveScreenshot(*frame, folder);
  const auto second = saveScreenshot(*frame, folder);
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  EXPECT_TRUE(std::filesystem::exists(*first));
  EXPECT_TRUE(std::filesystem::exists(*second));
  EXPECT_EQ(first->parent_path(), folder);
}

TEST(SdlScreenshot, FolderComesFromThePicturesFolderThenHomeThenDataHome) {
  const std::string userDirs = "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  // The rows go down the order of preference. A relative or empty pictures value counts as unset,
  // the XDG line needs its quotes, and $HOME in it needs a home: without one, the fourth source,
  // the data folder, is used.
  const struct {
    const char *pictures, *home, *data;
    std::string userDirs;
    std::optional<std::filesystem::path> folder;
  } cases[] = {
      {"/srv/pics", "/home/u", "/data", userDirs, "/srv/pics/veldran"},
      {nullptr, "/home/u", "/data", userDirs, "/home/u/Bilder/veldran"},
      {"relative", "/home/u", nullptr, "XDG_PICTURES_DIR=\"/media/art\"\n", "/media/art/veldran"},
      {"", "/home/u", nullptr, "", "/home/u/Pictures/veldran"},
      {nullptr, "/home/u", nullptr, "XDG_PICTURES_DIR=$HOME/unquoted\n", "/home/u/Pictures/veldran"},
      {nullptr, nullptr, "/data", userDirs, "/data/veldran"},
      {nullptr, "not/absolute", nullptr, "", std::nullopt},
  };
  for (const auto& c : cases) {
    PictureEnvironment env{c.pictures, c.home, c.data, c.userDirs};
    EXPECT_EQ(defaultScreenshotFolder(env), c.folder)
        << (c.pictures ? c.pictures : "-") << " " << (c.home ? c.home : "-");
  }
}

TEST(SdlScreenshot, ShelfMakesItsFolderAtTheFirstShot) {
  const test::TempFolder temp("veldran-shelf-test");
  const std::filesystem::path folder = temp.path() / "Pictures" / "veldran";
  ScreenshotShelf shelf(folder);
  // Constructing the shelf leaves the disk alone, so a run without screenshots makes no folder.
  EXPECT_FALSE(std::filesystem::exists(folder));
  auto frame = std::make_unique<Composer::Frame>();
  const ScreenshotShelf::Shot shot = shelf.save(*frame);
  ASSERT_TRUE(shot.file) << shot.problem;
  EXPECT_EQ(shot.file->parent_path(), folder);
  EXPECT_TRUE(std::filesystem::exists(*shot.file));
}

// A folder that cannot be made (a file is in its way) is reported once, and every F12 says so in
// the title.
TEST(SdlScreenshot, FolderThatCannotBeMadeIsReportedOnceAndNamedInTheTitle) {
  const test::TempFolder temp("veldran-shelf-test");
  { std::ofstream(temp.path() / "file"); }
  // A path that leads through a regular file cannot become a directory, whatever the user's
  // permissions are.
  const std::filesystem::path folder = temp.path() / "file" / "shots";
  ScreenshotShelf shelf(folder);
  auto frame = std::make_unique<Composer::Frame>();
  const ScreenshotShelf::Shot first = shelf.save(*frame);
  const ScreenshotShelf::Shot second = shelf.save(*frame);
  EXPECT_FALSE(first.file || second.file);
  EXPECT_TRUE(first.firstProblem);
  EXPECT_FALSE(second.firstProblem);
  // rfind at position 0 is a prefix test; the system's own error text follows the colon and may
  // vary.
  EXPECT_EQ(first.problem.rfind("cannot make " + folder.string() + ": ", 0), 0u) << first.problem;
  EXPECT_EQ(screenshotProblemTitle(second.problem), "veldran - no screenshot: " + second.problem);

  ScreenshotShelf nowhere(std::nullopt);
  EXPECT_EQ(nowhere.save(*frame).problem,
            "no folder for screenshots (HOME is not set; give --screenshot-dir)");
}

TEST(SdlScreenshot, TitleShowsOnlyPrintableAscii) {
  EXPECT_EQ(screenshotTitle("/home/u/Bilder/veldran/veldran-20240305-070809.png"),
            "veldran - screenshot saved: /home/u/Bilder/veldran/veldran-20240305-070809.png");
  // The title works on bytes: the UTF-8 letter takes two and gives two question marks, the line
  // feed gives one.
  EXPECT_EQ(screenshotTitle("/home/j\xc3\xb6rg/v\n.png"), "veldran - screenshot saved: /home/j??rg/v?.png");
}

}  // namespace
}  // namespace vd
