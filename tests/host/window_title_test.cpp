#include "host/window_title.h"

#include <gtest/gtest.h>

namespace vd {
namespace {

TEST(WindowTitle, ShowsTheGlanceLineOrElseTheScreen) {
  EXPECT_EQ(windowTitle({"main", "size 3, bank 1, tile 17"}), "veldran - size 3, bank 1, tile 17");
  EXPECT_EQ(windowTitle({"prompt", ""}), "veldran - prompt");
  // Whatever a glance holds, the title stays printable ASCII.
  EXPECT_EQ(windowTitle({"prompt", "\x1b[2J\xff"}), "veldran - ?[2J?");
}

}  // namespace
}  // namespace vd
