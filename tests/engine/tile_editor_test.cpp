/*
 * Drives the hexadecimal tile editor with scripted keys and compares the segment's cells, the text
 * screen and the way the call ended. edit() queues the keys, sets the resume cell and runs the
 * editor; false means that it was still waiting when the keys ran out. Most tests draw the view
 * with a fresh run, place the cursor or plant a value, and then resume with the keys under test. A
 * fresh run returns at once when the view starts on a tile boundary, a multiple of 32 bytes into
 * the table, and otherwise waits for keys.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/cells.h"
#include "engine/private/cells.h"
#include "engine/routines.h"
#include "engine_fixture.h"
#include "platform/keyboard.h"
#include "platform/text_layer.h"

namespace vd {
namespace {

constexpr char kRight = 0x1C, kLeft = 0x1D, kUp = 0x1E, kDown = 0x1F, kEsc = 0x1B;
// These codes lie above 127 and are negative where char is signed, so they must be cast to uint8_t
// before they are compared with a cell.
constexpr char kRollUp = static_cast<char>(0xF8), kRollDown = static_cast<char>(0xF9);

class TileEditor : public ::testing::Test {
 protected:
  TileEditor() {
    // The editor discards typed-ahead characters before each wait, so each scripted key is
    // typed only when the machine asks for input with nothing queued; a script run out ends it.
    rig.host.pace({.emptyQueries = 1, .giveUpAfter = 0});
    // The pattern repeats only after 256 bytes, so a view drawn a few bytes or rows off shows
    // different digits.
    for (int i = 0; i < 1024; ++i)
      rig.seg.setByte(static_cast<uint16_t>(cell::kTileTable.offset + i),
                      static_cast<uint8_t>(i * 7 + 3));
  }

  // Runs the editor on the keys; true when it returned, false when it was left waiting for more.
  bool edit(const std::string& keys, bool resume) {
    // An earlier run may have returned with keys still queued, and those must not reach this
    // script.
    rig.host.forgetAnswers();
    for (char key : keys) rig.host.answer(std::string(1, key));
    rig.seg.setByte(cell::kResumeCell, resume ? 1 : 0);
    try {
      rig.e.editTiles();
    } catch (const test::InputRanOut&) {
      return false;
    }
    return true;
  }

  // Text cell of nibble column n of view row i.
  static int column(int n) { return 32 + 3 * (n / 2) + n % 2; }
  uint16_t top() const { return rig.seg.word(cell::kEditorTop); }
  uint16_t cursorByte() const { return rig.seg.word(cell::kEditorCursorByte); }
  void expectCursor(int row, int n, uint16_t byte) {
    EXPECT_EQ(rig.seg.word(cell::kEditorCursorCell), 160 * (2 + row) + 2 * column(n));
    EXPECT_EQ(rig.seg.byte(cell::kEditorNibbleColumn), n);
    // Even nibble columns are the high half of a byte, flagged 01h; odd ones are the low half,
    // flagged FEh.
    EXPECT_EQ(rig.seg.byte(cell::kEditorNibbleFlag), n % 2 == 0 ? 0x01 : 0xFE);
    EXPECT_EQ(cursorByte(), byte);
  }
  // Moves the cursor and its highlight as a run of cursor keys would.
  void placeCursor(int row, int n) {
    // The old offset is taken apart again, 878 giving column 39 and row 5, so that its highlight
    // is removed before the cell is overwritten. Otherwise expectView would find two highlighted
    // nibbles.
    const uint16_t old = rig.seg.word(cell::kEditorCursorCell);
    rig.m.text.setAttribute(old % 160 / 2, old / 160, 0x01);
    rig.m.text.setAttribute(column(n), 2 + row, 0x85);
    rig.seg.setWord(cell::kEditorCursorCell,
                    static_cast<uint16_t>(160 * (2 + row) + 2 * column(n)));
    rig.seg.setByte(cell::kEditorNibbleColumn, static_cast<uint8_t>(n));
    rig.seg.setByte(cell::kEditorNibbleFlag, n % 2 == 0 ? 0x01 : 0xFE);
    // The address is counted from the current top, so setTop has to come before placeCursor.
    rig.seg.setWord(cell::kEditorCursorByte, static_cast<uint16_t>(top() + 8 * row + n / 2));
  }
  // Leaves the cursor's byte address alone, so a caller must follow with placeCursor or set that
  // cell itself.
  void setTop(uint16_t t) {
    rig.seg.setWord(cell::kEditorTop, t);
    rig.seg.setWord(cell::kEditorViewStart, t);
  }
  // The view's cells show the 128 bytes from `from`, and only the cursor is highlighted.
  void expectView(uint16_t from, int cursorRow, int cursorNibble) {
    static const char kHex[] = "0123456789ABCDEF";
    // Sixteen rows of eight bytes make 128 bytes, the size of four tiles.
    for (int i = 0; i < 16; ++i)
      for (int j = 0; j < 8; ++j) {
        const uint8_t v = rig.seg.byte(static_cast<uint16_t>(from + 8 * i + j));
        EXPECT_EQ(rig.m.text.cell(32 + 3 * j, 2 + i), kHex[v >> 4]) << i << " " << j;
        EXPECT_EQ(rig.m.text.cell(33 + 3 * j, 2 + i), kHex[v & 15]) << i << " " << j;
        for (int n = 2 * j; n < 2 * j + 2; ++n)
          EXPECT_EQ(rig.m.text.attribute(column(n), 2 + i),
                    i == cursorRow && n == cursorNibble ? 0x85 : 0x01);
      }
  }

  test::EngineRig rig;
};

TEST_F(TileEditor, FirstRunDrawsTilesZeroToThreeAndReturnsAtOnce) {
  // Column 34 + 3 * j is the gap after byte j, which drawing the view must leave untouched.
  for (int j = 0; j < 8; ++j) rig.m.text.setCell(34 + 3 * j, 5, 'z');
  // A wrong index is planted so that the 0 expected below must have been written by the run.
  rig.seg.setByte(cell::kFirstTileIndex, 9);
  EXPECT_TRUE(edit("", false));
  expectView(0x2600, 0, 0);
  for (int j = 0; j < 8; ++j) EXPECT_EQ(rig.m.text.cell(34 + 3 * j, 5), 'z');
  EXPECT_EQ(rig.seg.byte(cell::kFirstTileIndex), 0);
  EXPECT_EQ(rig.seg.byte(cell::kFirstTileCopy), 0);
  EXPECT_EQ(rig.seg.word(cell::kTileAddress), 0x2600);
}

struct KeyCase {
  const char* name;
  int row, nibble;  // cursor before
  std::string keys;
  int endRow, endNibble;  // cursor after
};

class TileEditorKeys : public TileEditor, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(TileEditorKeys, MoveTheCursorWithinTheView) {
  const KeyCase c = GetParam();
  // 2700h is a tile boundary, so the first run returns at once, and it has table on both sides, so
  // a cursor key that wrongly scrolled at the view's edge would have room to do it and be noticed.
  setTop(0x2700);
  edit("", false);
  placeCursor(c.row, c.nibble);
  const std::vector<uint8_t> table(rig.seg.bytes().begin() + 0x2600,
                                   rig.seg.bytes().begin() + 0x2A00);
  EXPECT_FALSE(edit(c.keys, true));
  expectCursor(c.endRow, c.endNibble,
               static_cast<uint16_t>(0x2700 + 8 * c.endRow + c.endNibble / 2));
  expectView(0x2700, c.endRow, c.endNibble);
  // Moves and ignored codes must leave all 1024 bytes of the table as they were.
  EXPECT_TRUE(std::equal(table.begin(), table.end(), rig.seg.bytes().begin() + 0x2600));
}

// Left and right run on across bytes and rows and stop only at the view's first and last nibble,
// while up and down stop at the first and last row.
INSTANTIATE_TEST_SUITE_P(
    Keys, TileEditorKeys,
    ::testing::Values(KeyCase{"RightToLowNibble", 0, 0, {kRight}, 0, 1},
                      KeyCase{"RightToNextByte", 0, 1, {kRight}, 0, 2},
                      KeyCase{"RightToNextRow", 3, 15, {kRight}, 4, 0},
                      KeyCase{"RightOnLastNibbleStays", 15, 15, {kRight}, 15, 15},
                      KeyCase{"LeftToHighNibble", 2, 5, {kLeft}, 2, 4},
                      KeyCase{"LeftToPreviousByte", 2, 4, {kLeft}, 2, 3},
                      KeyCase{"LeftToPreviousRow", 5, 0, {kLeft}, 4, 15},
                      KeyCase{"LeftOnFirstNibbleStays", 0, 0, {kLeft}, 0, 0},
                      KeyCase{"Down", 6, 9, {kDown}, 7, 9},
                      KeyCase{"DownOnLastRowStays", 15, 9, {kDown}, 15, 9},
                      KeyCase{"Up", 6, 9, {kUp}, 5, 9},
                      KeyCase{"UpOnFirstRowStays", 0, 3, {kUp}, 0, 3},
                      KeyCase{"LowerCaseAndOtherCodesIgnored", 1, 1, "af\x7f\x01 g", 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TileEditor, CapitalDigitReplacesTheHighNibbleAndMovesToTheLow) {
  edit("", false);
  // Changed after the view was drawn, so the screen still shows 03. The result A7h proves that the
  // untouched nibble comes from memory and not from the screen.
  rig.seg.setByte(0x2600, 0x37);
  EXPECT_FALSE(edit("A", true));
  EXPECT_EQ(rig.seg.byte(0x2600), 0xA7);
  EXPECT_EQ(rig.m.text.cell(32, 2), 'A');
  EXPECT_EQ(rig.m.text.attribute(32, 2), 0x01);
  EXPECT_EQ(rig.m.text.attribute(33, 2), 0x85);
  expectCursor(0, 1, 0x2600);
  EXPECT_EQ(rig.seg.byte(cell::kLastKey), 'A');
}

TEST_F(TileEditor, TypingWalksAcrossBytesAndRows) {
  edit("", false);
  // Nibble 14 is the high half of the row's last byte, so 9 and C fill 2607h and 5 goes to the
  // high half of 2608h, on the next row.
  placeCursor(0, 14);
  EXPECT_FALSE(edit("9C5", true));
  EXPECT_EQ(rig.seg.byte(0x2607), 0x9C);
  EXPECT_EQ(rig.seg.byte(0x2608) >> 4, 5);
  expectCursor(1, 1, 0x2608);
}

TEST_F(TileEditor, DigitOnTheLastNibbleStoresItAndStays) {
  edit("", false);
  placeCursor(15, 15);
  EXPECT_FALSE(edit("0", true));
  EXPECT_EQ(rig.seg.byte(0x267F) & 0x0F, 0);
  // The byte began as 127 * 7 + 3 = 892, which is 7Ch in eight bits, so its high digit 7 must
  // survive.
  EXPECT_EQ(rig.seg.byte(0x267F) & 0xF0, (0x7F * 7 + 3) & 0xF0);
  expectCursor(15, 15, 0x267F);
  EXPECT_EQ(rig.m.text.cell(54, 17), '0');
  EXPECT_EQ(rig.m.text.attribute(54, 17), 0x85);
}

TEST_F(TileEditor, TypedAheadCharactersAreDiscarded) {
  edit("", false);
  const uint8_t before = rig.seg.byte(0x2600);
  // Typed straight into the keyboard before the editor runs, unlike the keys of edit(). If it were
  // not discarded, it would turn 03h into 53h.
  rig.m.keys.type("5");
  EXPECT_TRUE(edit({kEsc}, true));
  EXPECT_EQ(rig.seg.byte(0x2600), before);
}

struct ScrollCase {
  const char* name;
  uint16_t startTop;
  std::string keys;
  bool returns;
  uint16_t endTop;
  int firstTile;  // -1: the first-tile index is not written
};

class TileEditorScroll : public TileEditor, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(TileEditorScroll, RollKeysMoveTheViewAndReturnOnTileBoundaries) {
  const ScrollCase c = GetParam();
  setTop(c.startTop);
  // The result is not checked because it depends on the start: 2600h returns, 2608h waits until
  // the keys run out. The view is drawn either way.
  edit("", false);
  placeCursor(3, 5);
  // Planted after the fresh run, which may write the index itself, so that EEh surviving means the
  // resumed run did not write it.
  rig.seg.setByte(cell::kFirstTileIndex, 0xEE);
  rig.m.text.setCell(32, 2, 'x');  // shows whether the view was redrawn
  EXPECT_EQ(edit(c.keys, true), c.returns);
  EXPECT_EQ(top(), c.endTop);
  // Scrolling keeps the cursor's place on the screen, so its byte address moves along with the
  // top.
  expectCursor(3, 5, static_cast<uint16_t>(c.endTop + 8 * 3 + 2));
  if (c.endTop == c.startTop) {
    EXPECT_EQ(rig.m.text.cell(32, 2), 'x');
  } else {
    expectView(c.endTop, 3, 5);
  }
  EXPECT_EQ(rig.seg.byte(cell::kFirstTileIndex), c.firstTile < 0 ? 0xEE : c.firstTile);
  if (c.returns) {
    EXPECT_EQ(rig.seg.byte(cell::kFirstTileCopy), c.firstTile);
    EXPECT_EQ(rig.seg.word(cell::kTileAddress), c.endTop);
    EXPECT_EQ(rig.seg.byte(cell::kLastKey), static_cast<uint8_t>(c.keys.back()));
  }
}

// Each roll moves the view by 8 bytes, so four of them go from 2600h to 2620h, tile 1. The last
// possible top is 2980h, as 128 bytes further the table ends at 2A00h. Tile 20, at 2880h, gives
// index 4, its place within the second sixteen.
INSTANTIATE_TEST_SUITE_P(
    Scrolls, TileEditorScroll,
    ::testing::Values(
        ScrollCase{"FourthRollUpReturnsWithTileOne", 0x2600, std::string(4, kRollUp), true, 0x2620,
                   1},
        ScrollCase{"ThreeRollUpsKeepEditing", 0x2600, std::string(3, kRollUp), false, 0x2618, -1},
        ScrollCase{"RollUpAtTheEndDoesNothing", 0x2980, {kRollUp}, false, 0x2980, -1},
        ScrollCase{"RollDownAtTheStartDoesNothing", 0x2600, {kRollDown}, false, 0x2600, -1},
        ScrollCase{"RollDownToTileTwentyGivesFour", 0x2888, {kRollDown}, true, 0x2880, 4},
        ScrollCase{"RollDownToTheTableStart", 0x2608, {kRollDown}, true, 0x2600, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TileEditor, FullRedrawAtTileTwentyReturnsWithIndexFour) {
  setTop(0x2880);
  rig.seg.setWord(cell::kEditorCursorByte, 0x2880);
  EXPECT_TRUE(edit("", false));
  EXPECT_EQ(rig.seg.byte(cell::kFirstTileIndex), 4);
  EXPECT_EQ(rig.seg.byte(cell::kFirstTileCopy), 4);
  EXPECT_EQ(rig.seg.word(cell::kTileAddress), 0x2880);
  expectView(0x2880, 0, 0);
}

TEST_F(TileEditor, EscKeepsTheViewForTheNextSpell) {
  rig.seg.setByte(cell::kLastKey, 0);
  EXPECT_TRUE(edit("", false));  // a spell's first run returns at once at 2600h
  // The run returned without reading a key, so the last-key cell keeps its value.
  EXPECT_EQ(rig.seg.byte(cell::kLastKey), 0);
  // One roll leads to 2608h, which is no tile boundary, so the editor stays and reads Esc.
  EXPECT_TRUE(edit({kRollUp, kEsc}, true));
  EXPECT_EQ(rig.seg.byte(cell::kLastKey), 0x1B);
  EXPECT_EQ(rig.seg.word(cell::kEditorViewStart), 0x2608);
  // Leaving by Esc takes the highlight off the cursor's nibble.
  EXPECT_EQ(rig.m.text.attribute(32, 2), 0x01);

  // The next spell redraws from 2608h and, not on a tile boundary, goes on to the key loop.
  rig.m.text.setCell(32, 2, 'x');
  EXPECT_FALSE(edit("", false));
  expectView(0x2608, 0, 0);
  expectCursor(0, 0, 0x2608);
}

TEST_F(TileEditor, ResumeModeSkipsTheRedraw) {
  edit("", false);
  rig.m.text.setCell(40, 9, 'x');
  EXPECT_TRUE(edit({kEsc}, true));
  EXPECT_EQ(rig.m.text.cell(40, 9), 'x');
  EXPECT_EQ(rig.m.text.attribute(32, 2), 0x01);
}

}  // namespace
}  // namespace vd
