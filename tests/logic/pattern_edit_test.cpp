#include <unistd.h>

#include <set>
#include <utility>

#include "files_fixture.h"
#include "platform/text_layer.h"
#include "support/temp_folder.h"

namespace vd {
namespace {

using test::Ended;
namespace fs = std::filesystem;

constexpr int kSwatchX = 220;  // inside the four square frames
constexpr int kSwatchY[] = {50, 114, 178, 242};
constexpr int kDiscY[] = {44, 108, 172, 236};  // centres of the round frames, x = 200
constexpr int kBackground = 15;

// The pattern-edit screen driven through its key loop, on drives in a temporary folder.
class PatternEditTest : public test::FilesFixture {
 protected:
  // Runs the key loop, or opens the screen as the main loop does, with the answers given, until it
  // leaves for the main loop (true) or waits for input that no answer gives (false).
  bool keyLoop(std::initializer_list<const char*> typed) {
    return untilLeft(typed, [this] { p.edit.keyLoop(); });
  }
  bool open(std::initializer_list<const char*> typed) {
    return untilLeft(typed, [this] { p.edit.open(); });
  }
  int pixel(int page, int x, int y) const { return m.gfx.page(page).pixel(x, y); }
  bool textEmpty(int firstRow, int lastRow) const {
    for (int row = firstRow; row <= lastRow; ++row)
      if (textAt(0, row, kTextColumns).find_first_not_of(' ') != std::string::npos) return false;
    return true;
  }
  bool squareSwatchesEmpty() const {
    for (int y : kSwatchY)
      if (pixel(1, kSwatchX, y) != kBackground) return false;
    return true;
  }
  bool tileStringsMatchTable() const {
    for (int k = 0; k < kTileCount; ++k)
      if (p.tileStrings[k] != tileStringAt(p.seg, tileAddress(k))) return false;
    return true;
  }

 private:
  bool untilLeft(std::initializer_list<const char*> typed, const std::function<void()>& body) {
    answer(typed);
    try {
      EXPECT_EQ(run(body), Ended::kWaiting);
    } catch (const BackToMain&) {
      return true;
    }
    return false;
  }
};

TEST_F(PatternEditTest, OpeningShowsPageOneWithTheConsoleBelowIt) {
  m.gfx.selectPages(0, 0);
  m.gfx.page(1).fill(3);
  m.text.setWindow(0, 25, false);
  EXPECT_FALSE(open({}));
  EXPECT_EQ(m.gfx.drawingPage(), 1);
  EXPECT_EQ(m.gfx.shownPage(), 1);
  EXPECT_EQ(m.text.windowTop(), 19);
  EXPECT_EQ(m.text.windowRows(), 5);
  EXPECT_TRUE(m.text.functionKeyRow());
  EXPECT_EQ(p.session.screen(), Screen::kPatternEdit);

  struct Label {
    int column, row;
    const char* text;
  };
  const Label labels[] = {
      {20, 0, "FILE ------- & ------- PATTERN EDIT "},
      {32, 1, "青 赤 緑 輝 青 赤 緑 輝"},
      {1, 2, "ﾊﾟﾚｯﾄ:"},
      {1, 3, "ﾌﾞﾙｰ :"},
      {1, 4, "ﾚｯﾄﾞ :"},
      {1, 5, "ｸﾞﾘｰﾝ:"},
      {1, 14, "ﾊﾟﾚｯﾄ:"},
      {1, 17, "ｸﾞﾘｰﾝ:"},
      {2, 18, "FILE NAME ﾊ 8ﾊﾞｲﾄ入力｡[RETURN]ｷｰ"},
      {62, 3, "ﾌｧｲﾙ名 :new     "},
      {62, 5, "ﾊﾟﾀｰﾝ名:new     "},
  };
  for (const Label& l : labels) EXPECT_TRUE(rowStartsWith(l.column, l.row, l.text)) << l.text;

  struct Pixel {
    int x, y, number;
  };
  const Pixel pixels[] = {
      {0, 0, 1},     {639, 15, 1},   {0, 16, 15},   {320, 200, 15}, {0, 305, 1},
      {639, 382, 1}, {320, 306, 15}, {0, 383, 1},   {639, 399, 1},  {320, 398, 15},
      {207, 37, 0},  {233, 63, 0},   {207, 229, 0}, {233, 255, 0},  {206, 37, 15},
  };
  for (const Pixel& px : pixels) EXPECT_EQ(pixel(1, px.x, px.y), px.number) << px.x << ", " << px.y;
  EXPECT_TRUE(squareSwatchesEmpty());
}

TEST_F(PatternEditTest, CircularSwatchesHaveRoundFrames) {
  p.session.toggleSwatchShape();  // to circular
  p.editScreen.draw();
  for (int y : kDiscY) {
    EXPECT_EQ(pixel(1, 187, y), 0);
    EXPECT_EQ(pixel(1, 200, y - 13), 0);
    EXPECT_EQ(pixel(1, 200, y), kBackground);
  }
  EXPECT_EQ(pixel(1, 207, 37), kBackground);
}

// A redraw leaves page 1's graphics as they are where nothing has changed them or what they
// depend on; after each of these changes it must give the page a full drawing gives.
TEST_F(PatternEditTest, ARedrawGivesThePageAFullDrawingGivesAfterAnyChange) {
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"nothing", [] {}},
      {"a point plotted on page 1", [this] { m.gfx.pset(320, 200, 4); }},
      {"page 1 written directly", [this] { m.gfx.page(1).setPixel(10, 20, 7); }},
      {"a box drawn on page 1 after drawing on page 0",
       [this] {
         m.gfx.selectPages(0, 0);
         m.gfx.box(0, 0, 9, 9, 2);
         m.gfx.selectPages(1, 1);
         m.gfx.box(300, 100, 340, 140, 2);
       }},
      {"the background number", [this] { m.gfx.setBackground(3); }},
      {"the swatch shape", [this] { p.session.toggleSwatchShape(); }},
  };
  const Graphics& shown = std::as_const(m.gfx);  // reading the page is not a change of it
  for (const auto& [what, change] : changes) {
    p.editScreen.redraw();
    change();
    p.editScreen.redraw();
    const Page redrawn = shown.page(1);
    p.editScreen.draw();
    EXPECT_EQ(redrawn.plane, shown.page(1).plane) << what;
  }
}

TEST_F(PatternEditTest, NamesArePaddedToEightCells) {
  p.session.setPatternName("LONGNAME");
  p.session.setPictureName(sj("ｶﾞｿﾞｳ"));
  p.editScreen.showNames();
  p.session.setPatternName("AB");
  p.editScreen.showNames();
  EXPECT_EQ(textAt(70, 5, 8), "AB      ");
  EXPECT_EQ(textAt(70, 3, 8), sj("ｶﾞｿﾞｳ") + "   ");
}

TEST_F(PatternEditTest, LeavingWithCode12ShowsThePictureAsItWas) {
  m.gfx.selectPages(0, 0);
  for (int i = 0; i < 400; ++i) m.gfx.pset((i * 37) % 640, i, i % 16);
  const Page before = m.gfx.page(0);
  m.text.setWindow(0, 25, false);
  // Edit a tile, leave the editor and the screen.
  EXPECT_TRUE(open({"\x1B", "7", "\x1B", "\x0C"}));
  EXPECT_EQ(m.gfx.page(0).plane, before.plane);
  EXPECT_EQ(m.gfx.drawingPage(), 0);
  EXPECT_EQ(m.gfx.shownPage(), 0);
  EXPECT_TRUE(textEmpty(0, kTextRows - 1));
  EXPECT_EQ(m.text.windowTop(), 0);
  EXPECT_EQ(m.text.windowRows(), 25);
  EXPECT_FALSE(m.text.functionKeyRow());
  EXPECT_EQ(p.session.screen(), Screen::kMain);
  EXPECT_EQ(p.seg.byte(cell::kTileTable), 0x70);
}

TEST_F(PatternEditTest, TheFirstEditorRunShowsSwatchesAndEscRebuildsTheTileStrings) {
  EXPECT_TRUE(squareSwatchesEmpty());
  EXPECT_FALSE(keyLoop({"\x1B"}));  // the editor now waits for a key
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pixel(1, kSwatchX, kSwatchY[i]), i) << i;
  EXPECT_FALSE(keyLoop({"\x1B", "A", "\x1B"}));
  EXPECT_EQ(p.seg.byte(cell::kTileTable), 0xA0);
  EXPECT_EQ(static_cast<uint8_t>(p.tileStrings[0][0]), 0xA0);
  EXPECT_TRUE(tileStringsMatchTable());
}

TEST_F(PatternEditTest, EscAtOnceOffATileBoundaryRebuildsWithoutSwatches) {
  // ROLL UP once leaves the view at 2608h; the next spell starts there.
  answer({"\x1B"});
  answerBytes(std::string(1, static_cast<char>(code::kRollUp)));
  EXPECT_FALSE(keyLoop({"\x1B"}));
  p.editScreen.draw();
  p.seg.setByte(tileAddress(31), 0x5A);  // the table moves on, TILE2 does not
  EXPECT_FALSE(tileStringsMatchTable());
  EXPECT_FALSE(keyLoop({"\x1B", "\x1B"}));
  EXPECT_TRUE(squareSwatchesEmpty());
  EXPECT_EQ(p.seg.byte(cell::kLastKey), cell::kEscKey);
  EXPECT_TRUE(tileStringsMatchTable());
}

// Round swatches are outlined in palette numbers counting up from the first tile's index, from
// 15 back to 0. The four tiles are made solid 8 so that only the outline differs.
TEST_F(PatternEditTest, CircularSwatchOutlinesCountUpAndWrap) {
  struct Case {
    int rollUps;  // each moves the view 8 bytes; 4 make a tile
    int firstTile;
    int outlines[4];
  };
  const Case cases[] = {
      {4 * 14, 14, {14, 15, 0, 1}},
      {4 * 16, 16, {0, 1, 2, 3}},
      {4 * 20, 20, {4, 5, 6, 7}},
  };
  p.session.toggleSwatchShape();  // to circular
  for (int b = 0; b < kTileTableBytes; ++b)
    p.seg.setByte(static_cast<uint16_t>(cell::kTileTable.offset + b),
                  b % 4 == kIntensity ? 0xFF : 0);
  const std::string rollUp(1, static_cast<char>(code::kRollUp));
  const std::string rollDown(1, static_cast<char>(code::kRollDown));
  for (const Case& c : cases) {
    answer({"\x1B"});
    for (int i = 0; i < c.rollUps; ++i) answerBytes(rollUp);
    EXPECT_FALSE(keyLoop({"\x1B"}));
    EXPECT_EQ(p.seg.word(cell::kTileAddress), cell::kTileTable.offset + kTileBytes * c.firstTile);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(pixel(1, 188, kDiscY[i]), c.outlines[i]) << c.firstTile << " " << i;
      EXPECT_EQ(pixel(1, 212, kDiscY[i]), c.outlines[i]) << c.firstTile << " " << i;
      EXPECT_EQ(pixel(1, 200, kDiscY[i]), 8) << c.firstTile << " " << i;
      EXPECT_EQ(pixel(1, 189, kDiscY[i] - 11), kBackground) << c.firstTile << " " << i;
    }
    // Back to the table's start for the next case.
    answer({"\x1B"});
    for (int i = 0; i < c.rollUps; ++i) answerBytes(rollDown);
    EXPECT_FALSE(keyLoop({"\x1B"}));
    EXPECT_EQ(p.seg.word(cell::kTileAddress), cell::kTileTable.offset);
  }
}

TEST_F(PatternEditTest, AnEmptyFilesAnswerLeavesTheScreenAlone) {
  const Page before = m.gfx.page(1);
  const std::string header = textAt(0, 0, kTextColumns);
  EXPECT_FALSE(keyLoop({"#", "\r"}));
  EXPECT_TRUE(rowStartsWith(6, 21, " FILES "));
  EXPECT_EQ(m.gfx.page(1).plane, before.plane);
  EXPECT_EQ(textAt(0, 0, kTextColumns), header);
  EXPECT_EQ(m.text.windowTop(), 19);
  EXPECT_FALSE(p.fileOperation.armed());
}

TEST_F(PatternEditTest, TheListingStaysUntilAKeyAndTheScreenIsDrawnAgain) {
  writeFile('A', "ONE.PTN", std::vector<uint8_t>(1025, 0));
  writeFile('A', "TWO.P16", std::vector<uint8_t>(256, 0));
  EXPECT_FALSE(keyLoop({"#", "A:\r"}));  // waits for the key
  EXPECT_EQ(pixel(1, 320, 200), 13);
  EXPECT_EQ(pixel(1, 0, 0), 1);
  EXPECT_EQ(pixel(1, 639, 399), 1);
  EXPECT_EQ(m.text.windowTop(), 0);
  EXPECT_EQ(m.text.windowRows(), 24);
  EXPECT_TRUE(rowStartsWith(0, 0, "ONE      PTN     1025"));
  EXPECT_TRUE(rowStartsWith(40, 0, "TWO      P16      256"));

  EXPECT_FALSE(keyLoop({"#", "A:\r", "\r"}));
  EXPECT_EQ(pixel(1, 320, 200), kBackground);
  EXPECT_TRUE(rowStartsWith(20, 0, "FILE ------- & ------- PATTERN EDIT "));
  EXPECT_TRUE(textEmpty(19, 23));
  EXPECT_EQ(m.text.windowTop(), 19);
  EXPECT_EQ(m.text.windowRows(), 5);
  EXPECT_TRUE(m.text.functionKeyRow());
  EXPECT_FALSE(p.fileOperation.armed());
}

TEST_F(PatternEditTest, AListingThatFindsNothingGoesToTheFileErrorHandler) {
  EXPECT_FALSE(keyLoop({"#", "A:NONE.*\r", "x"}));
  EXPECT_TRUE(rowStartsWith(0, 20, "FILE NOT FOUND [RETURN]ｷｰ"));
  EXPECT_FALSE(keyLoop({"#", "A:NONE.*\r", "\r"}));
  EXPECT_TRUE(rowStartsWith(20, 0, "FILE ------- & ------- PATTERN EDIT "));
  EXPECT_EQ(pixel(1, 320, 200), kBackground);
  EXPECT_EQ(m.text.windowTop(), 19);
  EXPECT_FALSE(p.fileOperation.armed());
}

// Drive B is not mapped: every way onto it finds the drive not ready.
TEST_F(PatternEditTest, AnUnmappedDriveIsOffline) {
  m.dos.unmapDrive('B');
  const std::vector<std::vector<const char*>> ways = {
      {" ", "2", "B\r", "\r", "NAME\r"},
      {" ", "1", "B\r", "\r"},
      {" ", "1", "B\r", "WORK\r"},
      {"#", "B:*.*\r"},
      {"#", "B:\r"},
  };
  for (const auto& way : ways) {
    for (const char* t : way) answer({t});
    EXPECT_FALSE(keyLoop({"x"}));
    EXPECT_TRUE(rowStartsWith(0, 20, "DISK OFFLINE [RETURN]ｷｰ")) << way[1];
    for (const char* t : way) answer({t});
    EXPECT_FALSE(keyLoop({"\r"}));
    EXPECT_TRUE(rowStartsWith(20, 0, "FILE ------- & ------- PATTERN EDIT ")) << way[1];
    EXPECT_TRUE(textEmpty(19, 23)) << way[1];
  }
}

// Nothing a user types reaches outside the drive's folder: ".." stops at its root, leading
// separators name its own folders, and links out of it are refused.
TEST_F(PatternEditTest, TypedPathsStayInsideTheDrive) {
  const fs::path root = drive('A').parent_path();
  const fs::path outside = root / "outside";
  fs::create_directories(outside);
  {
    std::ofstream secret(outside / "SECRET.PTN", std::ios::binary);
    secret << std::string(1024, '\xEE') << '\x1A';
  }
  fs::create_directory_symlink(outside, drive('A') / "LINK");
  fs::create_directory_symlink(root, drive('A') / "UP");
  const std::string unique = "VD" + std::to_string(getpid() % 100000);

  const char* directories[] = {"..\\..\\X\r", "\\\\etc\r",   "/tmp\r",    "..\\..\\outside\r",
                               "LINK\r",      "LINK\\SUB\r", "UP\\OUT\r", "UP\r"};
  for (const char* d : directories) {
    answer({" ", "1", "A\r", d, (unique + "\r").c_str(), "\r"});
    EXPECT_FALSE(keyLoop({})) << d;
  }
  const uint8_t before = p.seg.byte(cell::kTileTable);
  for (const char* d : {"LINK\r", "UP\\outside\r"}) {
    answer({" ", "2", "A\r", d, "SECRET\r", "\r"});
    EXPECT_FALSE(keyLoop({})) << d;
  }
  for (const char* asked : {"A:LINK\r", "A:LINK\\*.*\r", "A:UP\\outside\\*.*\r", "..\\..\\*.*\r"}) {
    answer({"#", asked});
    EXPECT_FALSE(keyLoop({})) << asked;
    for (int row = 0; row < 24; ++row)
      EXPECT_EQ(textAt(0, row, kTextColumns).find("SECRET"), std::string::npos) << asked;
  }

  EXPECT_EQ(p.seg.byte(cell::kTileTable), before);
  std::vector<std::string> inOutside;
  for (const auto& e : fs::directory_iterator(outside))
    inOutside.push_back(e.path().filename().string());
  EXPECT_EQ(inOutside, std::vector<std::string>{"SECRET.PTN"});
  std::set<std::string> inRoot;
  for (const auto& e : fs::directory_iterator(root)) inRoot.insert(e.path().filename().string());
  EXPECT_EQ(inRoot, (std::set<std::string>{"A", "B", "C", "outside"}));
  EXPECT_FALSE(fs::exists(fs::path("/tmp") / (unique + ".PTN")));
  EXPECT_FALSE(fs::exists(fs::path("/etc") / (unique + ".PTN")));
  // What the first three made lies inside the drive.
  for (const char* folder : {"X", "ETC", "TMP"})
    EXPECT_TRUE(exists('A', std::string(folder) + "/" + unique + ".PTN")) << folder;
}

TEST(PatternEditListing, StopEndsTheListingEarlyAndAsksWhetherToQuit) {
  const test::TempFolder temp("veldran-stop");
  const fs::path& folder = temp.path();
  for (int i = 0; i < 40; ++i) std::ofstream(folder / ("F" + std::to_string(100 + i) + ".PTN"));
  test::PacedMachine paced;
  Machine& m = paced.m;
  test::PacedHost& host = paced.host;
  // Breathing (between listed entries) raises STOP after a number of entries.
  int entriesBeforeStop = -1;
  host.onBreathe = [&] {
    if (entriesBeforeStop-- == 0) m.raiseStop();
  };
  m.dos.mapDrive('A', {folder, false, std::nullopt});
  ProgramState p(m);
  host.answer("\r");
  p.startup.run();
  m.gfx.selectPages(1, 1);
  p.editScreen.draw();
  m.text.setWindow(19, 5, true);
  entriesBeforeStop = 3;

  std::string atStop;  // the text when the program first asks for input after the STOP
  host.onQuery = [&] {
    if (m.stopPending() && atStop.empty())
      for (int row = 0; row < 24; ++row)
        for (int c = 0; c < kTextColumns; ++c) atStop += static_cast<char>(m.text.cell(c, row));
  };
  for (const char* chunk : {"#", "A:\r", "n\r", "x", "\x0C"}) host.answer(chunk);
  EXPECT_THROW(p.edit.keyLoop(), BackToMain);

  EXPECT_NE(atStop.find("F100"), std::string::npos);
  EXPECT_NE(atStop.find("F103"), std::string::npos);
  EXPECT_EQ(atStop.find("F104"), std::string::npos);
  EXPECT_EQ(atStop.find("Bytes free"), std::string::npos);
  EXPECT_TRUE(host.answeredAll());
}

}  // namespace
}  // namespace vd

namespace vd {
namespace {

// What the key loop does after each of its branches: test f7 in the same pass, or start the next
// pass with a typed-key query. Both are input queries, so with f7 held a "#" typed at the first
// query after the branch's last effect tells them apart: the palette editor ignores it, the key
// loop opens the listing prompt.
class KeyLoopAfterBranch : public PatternEditTest {
 protected:
  enum class Next { kPaletteEditor, kNextPass };

  // Runs the key loop on the answers; once `done` holds and the answers are all taken, holds
  // f7 and types "#" at the next input query.
  Next after(std::initializer_list<const char*> typed, const std::function<bool()>& done) {
    bool fired = false;
    bool sawDone = false;
    host.onQuery = [&] {
      sawDone = sawDone || done();
      if (fired || !sawDone || !host.answeredAll() || m.keys.hasTyped()) return;
      fired = true;
      armedWhenFired = p.fileOperation.armed();
      m.keys.setKey(key::kF7, true);
      m.keys.typeText("#");
    };
    EXPECT_FALSE(keyLoop(typed));
    EXPECT_TRUE(fired);
    const bool listingPrompt = textStartsWith(6, 21, sj(" FILES "));
    const bool paletteShown = textAt(8, 2, 2) == firstEntry();
    EXPECT_NE(listingPrompt, paletteShown) << screen();
    return listingPrompt ? Next::kNextPass : Next::kPaletteEditor;
  }
  bool screenHas(const char* utf8) const {
    for (int row = 0; row < kTextRows; ++row)
      if (textAt(0, row, kTextColumns).find(sj(utf8)) != std::string::npos) return true;
    return false;
  }
  std::string screen() const {
    std::string s;
    for (int row = 0; row < kTextRows; ++row) s += textAt(0, row, kTextColumns) + "\n";
    return s;
  }
  // The number the palette editor shows for its first entry.
  std::string firstEntry() const {
    const int entry = p.seg.byte(cell::kFirstTileIndex) & 15;
    return (entry < 10 ? " " : "") + std::to_string(entry);
  }

  bool armedWhenFired = true;
};

TEST_F(KeyLoopAfterBranch, TheTileEditorReturnsIntoTheSamePass) {
  EXPECT_EQ(after({"\x1B", "\x1B"}, [this] { return p.seg.byte(cell::kLastKey) == cell::kEscKey; }),
            Next::kPaletteEditor);
}

TEST_F(KeyLoopAfterBranch, ASuccessfulPatternSaveEndsThePass) {
  EXPECT_EQ(after({" ", "1", "A\r", "\r", "X\r"}, [this] { return screenHas("完了"); }),
            Next::kNextPass);
  EXPECT_TRUE(exists('A', "X.PTN"));
}

TEST_F(KeyLoopAfterBranch, AFailedListingEndsThePass) {
  EXPECT_EQ(after({"#", "A:NONE.*\r", "\r"},
                  [this] { return rowStartsWith(0, 20, "FILE NOT FOUND [RETURN]ｷｰ"); }),
            Next::kNextPass);
}

TEST_F(KeyLoopAfterBranch, ASuccessfulListingReturnsIntoTheSamePass) {
  writeFile('A', "ONE.PTN", std::vector<uint8_t>(1024, 1));
  EXPECT_EQ(after({"#", "A:*.*\r", "x"}, [this] { return screenHas("ONE"); }),
            Next::kPaletteEditor);
}

// "~" at the drive prompt abandons the operation: the menu does not come again, the file-error
// handler is off, and the key loop starts its next pass.
TEST_F(KeyLoopAfterBranch, TildeAtTheDrivePromptAbandonsIntoTheNextPass) {
  EXPECT_EQ(after({" ", "1", "~\r"}, [this] { return windowHas("ﾄﾞﾗｲﾌﾞ A ｵｱ B ? "); }),
            Next::kNextPass);
  EXPECT_FALSE(armedWhenFired);
  EXPECT_FALSE(p.fileOperation.armed());
}

}  // namespace
}  // namespace vd
