/*
 * Checks the short status text that painterGlance derives from the current place, the brush size,
 * the work segment and the text screen. While an answer is awaited, the text on the screen decides
 * the line; otherwise the place and the brush cells do. The last test holds the tables behind
 * these texts to printable ASCII and to the message list in the docs.
 */
#include "logic/shared/glance.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/cells.h"
#include "engine/work_segment.h"
#include "platform/sjis.h"

namespace vd {
namespace {

// Hands out its own segment and text layer by reference, so each glance sees what the test has set
// or shown so far.
struct Painter {
  WorkSegment segment;
  TextLayer text;

  PainterGlance glance(Place place, int size = 0, bool answering = false) {
    return painterGlance(GlanceSources{place, size, answering, segment.bytes(), &text});
  }
  void show(int column, int row, const char* utf8) {
    text.locate(column, row);
    text.print(sj(utf8));
  }
};

// The brush's tile is the one its bank and swatch cells address, whatever tile the tile editor
// last pointed at.
TEST(Glance, BrushFromItsSizeBankAndSwatchCells) {
  // The bank is the bank cell divided by 4, and the tile is bank x 16 + swatch: cell 4 with swatch
  // 1 gives bank 1, tile 17. The editor's tile differs from the expected one wherever a tile is
  // named.
  const struct {
    int size;
    uint8_t bankCell, swatch;
    int editorTile;
    const char* line;
  } cases[] = {
      {0, 0, 0, 0, "choose a paint size: SHIFT, then 1-5"},
      {3, 4, 1, 5, "size 3, bank 1, tile 17"},
      {5, 0, 2, 0, "size 5, bank 0, tile 2"},
      {1, 4, 15, 31, "size 1, bank 1, tile 31"},
      {2, 200, 0, 0, "size 2, bank 50"},  // cells no screen writes: no tile named
  };
  for (const auto& c : cases) {
    Painter p;
    p.segment.setByte(cell::kBankCell, c.bankCell);
    p.segment.setByte(cell::kSwatchCell, c.swatch);
    p.segment.setWord(cell::kTileAddress, tileAddress(c.editorTile));
    EXPECT_EQ(p.glance(Place::kMain, c.size), (PainterGlance{"main", c.line}));
  }
}

TEST(Glance, PromptMeaningFromTheTextNearestAboveTheCursor) {
  Painter p;
  p.show(0, 20, "ﾊﾟﾀｰﾝｾｰﾌﾞ--- 1");
  p.text.clearWindow();
  p.show(0, 18, "ﾄﾞﾗｲﾌﾞ A ｵｱ B ? A");
  p.show(0, 19, "ﾃﾞｨﾚｸﾄﾘ ? ");
  EXPECT_EQ(
      p.glance(Place::kFileMenu, 3, true).line,
      "directory? (folder or RETURN for the root; SHIFT+RETURN asks for a region; ~ cancels)");
  // This prompt on row 20 is now nearer to the cursor than the directory question still standing
  // on row 19, so it wins.
  p.show(0, 20, "ｽｸﾘｰﾝﾃﾞｰﾀｦ保存ｼﾏｽ｡ﾌｧｲﾙ名,X1,X2,Y1,Y2? ");
  EXPECT_EQ(p.glance(Place::kFileMenu, 3, true),
            (PainterGlance{"prompt", "save the region as? (NAME,X1,X2,Y1,Y2, RETURN; ~ cancels)"}));
  // Not waiting for an answer: the screen itself.
  EXPECT_EQ(p.glance(Place::kFileMenu, 3, false).screen, "file menu");
}

// A prompt the table does not know, even one of raw bytes, shows as the screen's name alone.
TEST(Glance, UnknownPromptShowsTheScreenNameAlone) {
  Painter p;
  p.text.locate(0, 5);
  p.text.print(std::string("\x81\x40\x88\x9f\xfd\xfe\x07\x1b", 8));
  EXPECT_EQ(p.glance(Place::kPatternEdit, 0, true), (PainterGlance{"prompt", "prompt"}));
  Painter blank;
  EXPECT_EQ(blank.glance(Place::kMain, 2, true), (PainterGlance{"prompt", "prompt"}));
}

TEST(Glance, KeyWaitsOfTheTileEditorAndTheQuitQuestionAreTheirOwn) {
  Painter p;
  EXPECT_EQ(p.glance(Place::kTileEditor, 1, true).screen, "tile editor");
  EXPECT_EQ(p.glance(Place::kQuitQuestion, 1, true).line,
            "quit? Y and RETURN end, anything else goes back");
}

TEST(Glance, EveryTextIsPrintableAsciiAndEveryPromptIsInTheMessageList) {
  std::ifstream in(std::filesystem::path(VELDRAN_SCENARIOS).parent_path().parent_path() / "docs" /
                   "messages.md");
  std::stringstream messages;
  messages << in.rdbuf();
  // An unreadable list would otherwise show up only as every prompt missing.
  ASSERT_FALSE(messages.str().empty());
  auto printable = [](std::string_view s) {
    for (char c : s) {
      // Bytes of multi-byte characters fail whether char is signed or not: they are either
      // negative or above ~.
      if (c < ' ' || c > '~') return false;
    }
    return true;
  };
  for (const GlancePlace& place : glancePlaces()) {
    EXPECT_TRUE(printable(place.screen)) << place.screen;
    // A place may have no fixed line, and then the pointer is null.
    if (place.line) {
      EXPECT_TRUE(printable(place.line)) << place.line;
    }
  }
  for (const GlancePrompt& prompt : glancePrompts()) {
    EXPECT_TRUE(printable(prompt.meaning)) << prompt.meaning;
    EXPECT_NE(messages.str().find(prompt.shown), std::string::npos) << prompt.shown;
  }
}

}  // namespace
}  // namespace vd
