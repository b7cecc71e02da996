/*
 * Passes pairs of an XDG data folder and a home folder to defaultDriveRoot and compares the folder
 * it gives.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "host/sdl/default_drives.h"

namespace vd {
namespace {

TEST(SdlDefaultDrives, FolderFollowsTheXdgRules) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;  // nullptr: none
  };
  // An absolute first value wins. When it is null, empty or relative, the home folder is used, and
  // without an absolute home there is no result.
  const Case cases[] = {
      {"/data", "/home/u", "/data/veldran"},
      {nullptr, "/home/u", "/home/u/.local/share/veldran"},
      {"", "/home/u", "/home/u/.local/share/veldran"},
      {"relative/dir", "/home/u", "/home/u/.local/share/veldran"},
      {nullptr, nullptr, nullptr},
      {nullptr, "relative", nullptr},
  };
  for (const Case& c : cases) {
    const auto got = defaultDriveRoot(c.xdg, c.home);
    if (c.expected == nullptr) {
      EXPECT_FALSE(got.has_value());
    } else {
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(*got, std::filesystem::path(c.expected));
    }
  }
}

}  // namespace
}  // namespace vd
