/*
 * Checks a text screen of 80 columns by 25 rows in which each cell holds a character code and an
 * attribute. Text is printed at a cursor, which wraps at the row's end, and newline scrolls only
 * the rows of the current window. A double-byte character fills two cells, its code and then a
 * tail marker, and several tests prove that no half of such a pair is left behind. The other tests
 * cover number formats, the function-key row, erasing backwards and calls that must raise an error
 * without changing the state.
 */
#include "platform/text_layer.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>

#include "platform/error.h"

namespace vd {
namespace {

// あ and い in Shift-JIS.
const std::string kWideA = "\x82\xA0";
const std::string kWideI = "\x82\xA2";
// The cell value of a pair is its lead byte shifted up by 8 bits, joined with its trail byte.
constexpr uint16_t kWideACode = 0x82A0;

// The one-byte characters of a row from `column` on, as text (stops at the row's end).
std::string rowText(const TextLayer& t, int row, int column = 0, int count = kTextColumns) {
  // Only the low byte of a cell is kept, so the result is meaningful for single-byte cells; pairs
  // are compared through cell instead.
  std::string s;
  for (int c = column; c < column + count && c < kTextColumns; ++c) {
    s += static_cast<char>(t.cell(c, row) & 0xFF);
  }
  return s;
}

std::string blanks(int n) { return std::string(n, ' '); }

void expectIllegal(auto&& f) {
  try {
    f();
    ADD_FAILURE() << "no error raised";
  } catch (const MachineError& e) {
    EXPECT_EQ(e.number, err::kIllegalCall);
  }
}

TEST(TextLayerTest, StartsBlankWithFullWindowAndVisibleCursor) {
  TextLayer t;
  EXPECT_EQ(t.windowTop(), 0);
  // The window starts one row short of the screen, so row 24 lies outside it even while the
  // function-key row is off.
  EXPECT_EQ(t.windowRows(), 24);
  EXPECT_FALSE(t.functionKeyRow());
  EXPECT_EQ(t.cursorColumn(), 0);
  EXPECT_EQ(t.cursorRow(), 0);
  EXPECT_TRUE(t.cursorVisible());
  EXPECT_EQ(t.color(), 7);
  for (int r = 0; r < kTextRows; ++r) EXPECT_EQ(rowText(t, r), blanks(kTextColumns)) << r;
}

struct NumberCase {
  double value;
  const char* printed;
};

class PrintNumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(PrintNumberTest, WritesBasicNumberFormat) {
  TextLayer t;
  t.printNumber(GetParam().value);
  const std::string expected = GetParam().printed;
  EXPECT_EQ(rowText(t, 0, 0, static_cast<int>(expected.size())), expected);
  // The trailing space looks the same as a blank cell, so only the cursor shows that it was
  // printed: 3 gives a space, the digit and a space, and leaves the cursor at column 3.
  EXPECT_EQ(t.cursorColumn(), static_cast<int>(expected.size()));
}

// A number that is not negative gets a space in place of the sign, and a zero before the point is
// dropped. Seven significant digits are kept, so 1234567 prints in full while 12345678 becomes
// 1.234568E+07.
INSTANTIATE_TEST_SUITE_P(
    Numbers, PrintNumberTest,
    testing::Values(NumberCase{3, " 3 "}, NumberCase{-3, "-3 "}, NumberCase{0, " 0 "},
                    NumberCase{2.5, " 2.5 "}, NumberCase{0.5, " .5 "}, NumberCase{-0.25, "-.25 "},
                    NumberCase{100, " 100 "}, NumberCase{4095, " 4095 "},
                    NumberCase{1234567, " 1234567 "}, NumberCase{12345678, " 1.234568E+07 "},
                    NumberCase{1.0 / 3, " .3333333 "}, NumberCase{1e-9, " 1E-09 "}));

// A value and the field width to print it in; the width includes a minus sign, so -7 in three
// places gets one space before it.
struct FormattedCase {
  int width;
  double value;
  const char* printed;
};

class PrintFormattedTest : public testing::TestWithParam<FormattedCase> {};

TEST_P(PrintFormattedTest, RoundsAndRightAligns) {
  TextLayer t;
  t.printFormatted(GetParam().width, GetParam().value);
  const std::string expected = GetParam().printed;
  // One cell more than expected is read to show that nothing visible follows the field; the cursor
  // check rules out a printed trailing space.
  EXPECT_EQ(rowText(t, 0, 0, static_cast<int>(expected.size()) + 1), expected + " ");
  EXPECT_EQ(t.cursorColumn(), static_cast<int>(expected.size()));
}

// 12.5 rounds up to 13 and 2.4 down to 2. 255 does not fit two places, so it is printed whole
// behind a percent sign and takes four cells.
INSTANTIATE_TEST_SUITE_P(Fields, PrintFormattedTest,
                         testing::Values(FormattedCase{2, 5, " 5"}, FormattedCase{3, 15, " 15"},
                                         FormattedCase{3, 240, "240"},
                                         FormattedCase{3, 12.5, " 13"},
                                         FormattedCase{3, 2.4, "  2"}, FormattedCase{3, -7, " -7"},
                                         FormattedCase{2, 255, "%255"}));

TEST(TextLayerTest, PrintUsesCurrentColourAndStaysOnTheLine) {
  TextLayer t;
  t.setColor(0);
  t.print("AB");
  EXPECT_EQ(rowText(t, 0, 0, 3), "AB ");
  EXPECT_EQ(t.attribute(0, 0), attr::forColor(0));
  EXPECT_EQ(t.cursorColumn(), 2);
  t.newline();
  EXPECT_EQ(t.cursorColumn(), 0);
  EXPECT_EQ(t.cursorRow(), 1);
}

TEST(TextLayerTest, FullRowThenNewlineAdvancesOnce) {
  TextLayer t;
  t.print(std::string(kTextColumns, 'x'));
  // Filling the last column does not move the cursor to the next row yet. If it did, the newline
  // that follows would leave an empty row between the two lines.
  EXPECT_EQ(t.cursorRow(), 0);
  t.newline();
  EXPECT_EQ(t.cursorRow(), 1);
  EXPECT_EQ(t.cursorColumn(), 0);
}

TEST(TextLayerTest, CharactersPastColumn79WrapToNextRow) {
  TextLayer t;
  t.locate(78, 3);
  t.print("abc");
  EXPECT_EQ(rowText(t, 3, 78, 2), "ab");
  EXPECT_EQ(rowText(t, 4, 0, 2), "c ");
  EXPECT_EQ(t.cursorRow(), 4);
  EXPECT_EQ(t.cursorColumn(), 1);
}

TEST(TextLayerTest, DoubleByteCharacterTakesTwoCells) {
  TextLayer t;
  t.locate(78, 2);
  t.print(kWideA);
  EXPECT_EQ(t.cell(78, 2), kWideACode);
  EXPECT_EQ(t.cell(79, 2), kWideTail);
}

TEST(TextLayerTest, DoubleByteCharacterStartingAtColumn79GoesToNextRow) {
  TextLayer t;
  t.locate(79, 2);
  t.print(kWideA + "z");
  // A pair is never split over two rows: the last column stays blank and both halves go to the
  // start of the next row.
  EXPECT_EQ(t.cell(79, 2), kBlankCell);
  EXPECT_EQ(t.cell(0, 3), kWideACode);
  EXPECT_EQ(t.cell(1, 3), kWideTail);
  EXPECT_EQ(rowText(t, 3, 2, 1), "z");
}

TEST(TextLayerTest, DoubleByteCharacterSplitAcrossPrintCalls) {
  TextLayer t;
  // The lone lead byte has to be kept until the next call brings its trail byte; only then are the
  // two cells written.
  t.print(kWideA.substr(0, 1));
  t.print(kWideA.substr(1));
  EXPECT_EQ(t.cell(0, 0), kWideACode);
  EXPECT_EQ(t.cursorColumn(), 2);
}

TEST(TextLayerTest, WritingOverHalfAPairBlanksTheOtherHalf) {
  TextLayer t;
  t.print(kWideA + kWideI);  // cells 0-1 and 2-3
  t.locate(1, 0);
  t.print("x");  // right half of the first pair
  t.locate(2, 0);
  t.print("y");  // left half of the second pair
  // The x on column 1 blanks column 0, and the y on column 2 blanks column 3, so no orphaned half
  // remains.
  EXPECT_EQ(rowText(t, 0, 0, 4), " xy ");

  // setCell writes the tail cell of a pair itself, which is why a pair at column 79 is refused
  // below: its tail would need column 80.
  t.setCell(10, 5, kWideACode);
  EXPECT_EQ(t.cell(11, 5), kWideTail);
  t.setCell(11, 5, 'q');
  EXPECT_EQ(t.cell(10, 5), kBlankCell);
  expectIllegal([&] { t.setCell(79, 5, kWideACode); });
  expectIllegal([&] { t.setCell(80, 0, 'a'); });
}

// A string of single-byte characters goes in at once where it fits on the row; that must leave
// the cells, the colours and the cursor as printing its bytes one by one does, whichever half of
// a pair the string starts or ends on and wherever it reaches the row's end.
TEST(TextLayerTest, ASingleByteStringGivesWhatItsBytesPrintedOneByOneGive) {
  // Each round adds three cells, a single one and a pair, so 26 rounds fill columns 0 to 77 and
  // leave 78 and 79 blank. Column 40 is then the left half of a pair and 41 a right half, as are
  // 76 and 77.
  std::string row;  // single cells and pairs: a run can meet either half of a pair
  while (row.size() + 3 <= kTextColumns) row += "x" + kWideA;
  // The high bytes here are single-byte characters, not leads. The literal is broken after A0 and
  // 80 because the letters that follow are hex digits and would join the escape.
  const std::string bytes =
      "AB\xB1\xA0"
      "CDE\x80"
      "FGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz"
      "+-*/!#$%&()[]{}<>=~^|@`;:,._?0123456789";
  for (const int column : {0, 1, 2, 3, 40, 41, 76, 77, 78, 79})
    for (const size_t length :
         {size_t{1}, size_t{2}, size_t{3}, size_t{4}, size_t{39}, bytes.size()}) {
      TextLayer whole, byByte;
      for (TextLayer* t : {&whole, &byByte}) {
        t->locate(0, 3);
        t->print(row);
        // The colour changes only after the row is laid down, so the attributes show exactly which
        // cells the tested string wrote.
        t->setColor(5);
        t->locate(column, 3);
      }
      whole.print(bytes.substr(0, length));
      for (const char b : bytes.substr(0, length)) byByte.print(std::string(1, b));
      SCOPED_TRACE(std::to_string(column) + "+" + std::to_string(length));
      // The full string has 104 bytes. From column 79 it puts one on row 3, 80 on row 4 and 23 on
      // row 5, so three rows cover the longest case.
      for (int r = 3; r <= 5; ++r)
        for (int c = 0; c < kTextColumns; ++c) {
          ASSERT_EQ(whole.cell(c, r), byByte.cell(c, r)) << c << ", " << r;
          ASSERT_EQ(whole.attribute(c, r), byByte.attribute(c, r)) << c << ", " << r;
        }
      EXPECT_EQ(whole.cursorColumn(), byByte.cursorColumn());
      EXPECT_EQ(whole.cursorRow(), byByte.cursorRow());
      // The next character lands where it would after the bytes one by one.
      whole.print("!");
      byByte.print("!");
      EXPECT_EQ(whole.cursorColumn(), byByte.cursorColumn());
      EXPECT_EQ(whole.cursorRow(), byByte.cursorRow());
    }
}

// The pattern-edit screen's layout: labels on rows 0-18, console rows 19-23, function keys.
class ConsoleWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    t.locate(0, 0);
    t.print("label0");
    t.locate(0, 18);
    t.print("label18");
    t.setWindow(19, 5, true);
  }
  TextLayer t;
};

TEST_F(ConsoleWindowTest, ClearWindowEmptiesOnlyWindowRows) {
  for (int r = 19; r < 24; ++r) {
    t.locate(0, r);
    t.print("x");
  }
  // Clearing also moves the cursor to the first column of the window's top row, which is row 19
  // here and not row 0.
  t.clearWindow();
  EXPECT_EQ(rowText(t, 0, 0, 6), "label0");
  EXPECT_EQ(rowText(t, 18, 0, 7), "label18");
  for (int r = 19; r < 24; ++r) EXPECT_EQ(rowText(t, r), blanks(kTextColumns)) << r;
  EXPECT_EQ(t.cursorColumn(), 0);
  EXPECT_EQ(t.cursorRow(), 19);
  EXPECT_EQ(rowText(t, 24), blanks(kTextColumns));
}

TEST_F(ConsoleWindowTest, NewlineOnLastWindowRowScrollsOnlyTheWindow) {
  // The top and bottom rows of the window get different texts, so that one scroll shows both what
  // leaves and what moves up.
  t.locate(0, 19);
  t.print("top");
  t.locate(0, 23);
  t.print("bottom");
  t.newline();
  EXPECT_EQ(t.cursorRow(), 23);
  EXPECT_EQ(rowText(t, 22, 0, 6), "bottom");
  EXPECT_EQ(rowText(t, 23), blanks(kTextColumns));
  EXPECT_EQ(rowText(t, 18, 0, 7), "label18");       // the row above the window stays
  EXPECT_EQ(rowText(t, 24), blanks(kTextColumns));  // nothing moves into the function-key row
  for (int r = 19; r < 22; ++r) EXPECT_EQ(rowText(t, r, 0, 3), "   ") << r;  // "top" scrolled out
}

TEST_F(ConsoleWindowTest, OutputOutsideTheWindowDoesNotScroll) {
  t.locate(0, 23);
  t.print("bottom");
  t.locate(10, 5);
  t.print("here");
  // The cursor is on row 5, above the window, so newline only steps down to row 6 and the text on
  // the window's last row stays where it is.
  t.newline();
  EXPECT_EQ(rowText(t, 5, 10, 4), "here");
  EXPECT_EQ(t.cursorRow(), 6);
  EXPECT_EQ(rowText(t, 23, 0, 6), "bottom");
}

TEST(TextLayerTest, NewlineBelowTheWindowStaysOnTheScreen) {
  TextLayer t;  // window rows 0-23, row 24 outside it
  t.locate(0, 24);
  t.print("last");
  t.newline();
  EXPECT_EQ(t.cursorRow(), 24);
  EXPECT_EQ(rowText(t, 24, 0, 4), "last");
  EXPECT_EQ(rowText(t, 23, 0, 4), "    ");
}

TEST(TextLayerTest, FunctionKeyRowKeepsWindowOffRow24) {
  TextLayer t;
  t.locate(0, 24);
  t.print("old");
  // A window of 25 rows is shortened to 24 while the function-key row is on, instead of raising an
  // error.
  t.setWindow(0, 25, true);
  EXPECT_EQ(t.windowRows(), 24);
  t.setWindow(0, 25, false);
  EXPECT_EQ(t.windowRows(), 25);
  // Turning the row on later shortens an existing window as well. The cursor must not stay on row
  // 24, and locate refuses that row for as long as the labels are on.
  t.setFunctionKeyRow(true);
  EXPECT_EQ(t.windowRows(), 24);
  EXPECT_EQ(t.cursorRow(), 23);
  expectIllegal([&] { t.locate(0, 24); });
  t.setFunctionKeyRow(false);
  EXPECT_EQ(rowText(t, 24, 0, 3), "   ");  // the labels took the row's old text away
}

TEST(TextLayerTest, InvalidWindowRaisesError5) {
  TextLayer t;
  expectIllegal([&] { t.setWindow(-1, 5, false); });
  // Rows 20 to 25 would run one past the last row, 24.
  expectIllegal([&] { t.setWindow(20, 6, false); });
  expectIllegal([&] { t.setWindow(3, 0, false); });
  // With the function-key row on, this window would have no row left, so it is refused and not
  // shortened.
  expectIllegal([&] { t.setWindow(24, 1, true); });
  EXPECT_EQ(t.windowTop(), 0);
  EXPECT_EQ(t.windowRows(), 24);
}

// A row count so large that first row + count does not fit in an int is still off the screen.
TEST(TextLayerTest, HugeWindowRowCountRaisesError5) {
  TextLayer t;
  expectIllegal([&] { t.setWindow(5, std::numeric_limits<int>::max(), false); });
  EXPECT_EQ(t.windowTop(), 0);
  EXPECT_EQ(t.windowRows(), 24);
  t.clearWindow();  // the window still holds only rows of the screen
  EXPECT_EQ(t.cursorRow(), 0);
}

TEST(TextLayerTest, ReadingOffTheLayerRaisesError5) {
  TextLayer t;
  // These positions lie one step outside each of the four edges; the last valid cell and the last
  // key are read at the end to show that the limits are not too tight.
  for (const std::pair<int, int>& at :
       {std::pair{-1, 0}, {kTextColumns, 0}, {0, -1}, {0, kTextRows}}) {
    expectIllegal([&] { t.cell(at.first, at.second); });
    expectIllegal([&] { t.attribute(at.first, at.second); });
  }
  // Function keys are numbered from 1, so 0 is refused while kFunctionKeys itself is valid.
  for (int key : {0, kFunctionKeys + 1, -1}) expectIllegal([&] { t.functionKeyText(key); });
  EXPECT_EQ(t.cell(kTextColumns - 1, kTextRows - 1), kBlankCell);
  EXPECT_EQ(t.functionKeyText(kFunctionKeys), "");
}

TEST(TextLayerTest, FunctionKeyTextKeepsFirst15BytesWithoutSplittingAPair) {
  TextLayer t;
  t.setFunctionKeyText(1, "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(t.functionKeyText(1), "ABCDEFGHIJKLMNO");
  // Fourteen letters and a pair make 16 bytes. Cutting at 15 would keep a lead byte without its
  // trail, so the whole pair is dropped and 14 remain.
  t.setFunctionKeyText(10, std::string(14, 'a') + kWideA);
  EXPECT_EQ(t.functionKeyText(10), std::string(14, 'a'));
  t.setFunctionKeyText(9, "edit .\r");
  EXPECT_EQ(t.functionKeyText(9), "edit .\r");
  expectIllegal([&] { t.setFunctionKeyText(0, "x"); });
  expectIllegal([&] { t.setFunctionKeyText(11, "x"); });
}

TEST(TextLayerTest, ColorCellsChangesColourOnly) {
  TextLayer t;
  t.print("abc");
  // The reverse bit is set beforehand, so the test can see that recolouring replaces only the
  // colour part of the attribute.
  const uint8_t before = t.attribute(1, 0) | attr::kReverse;
  t.setAttribute(1, 0, before);
  // The arguments are two corners, both included: columns 1 and 2 of row 0 change, while columns 0
  // and 3 keep colour 7.
  t.colorCells(1, 0, 2, 0, 4);
  EXPECT_EQ(attr::colorOf(t.attribute(1, 0)), 4);
  EXPECT_EQ(t.attribute(1, 0) & attr::kReverse, attr::kReverse);
  EXPECT_EQ(attr::colorOf(t.attribute(2, 0)), 4);
  EXPECT_EQ(attr::colorOf(t.attribute(0, 0)), 7);
  EXPECT_EQ(attr::colorOf(t.attribute(3, 0)), 7);
  EXPECT_EQ(rowText(t, 0, 0, 3), "abc");
  expectIllegal([&] { t.colorCells(0, 0, 1, 1, 8); });
  expectIllegal([&] { t.colorCells(0, 0, 80, 1, 1); });
}

TEST(TextLayerTest, PrintSpacesTreatsNegativeAsZero) {
  TextLayer t;
  t.print("ab");
  t.printSpaces(-3);
  EXPECT_EQ(t.cursorColumn(), 2);
  t.printSpaces(3);
  EXPECT_EQ(t.cursorColumn(), 5);
}

TEST(TextLayerTest, EraseBackBlanksCellsAcrossRowEnd) {
  TextLayer t;
  t.locate(78, 1);
  t.print("abc");  // a, b at 78-79; c at (0, 2)
  // The first step blanks c on row 2, and the second goes back over the row's end to blank b at
  // column 79.
  t.eraseBack(2);
  EXPECT_EQ(rowText(t, 2, 0, 1), " ");
  EXPECT_EQ(rowText(t, 1, 78, 2), "a ");
  EXPECT_EQ(t.cursorRow(), 1);
  EXPECT_EQ(t.cursorColumn(), 79);

  t.print("b");  // the last column again; the next erase takes it back
  t.eraseBack(1);
  EXPECT_EQ(rowText(t, 1, 78, 2), "a ");
  EXPECT_EQ(t.cursorColumn(), 79);
}

TEST(TextLayerTest, EraseBackStopsAtTheWindowTop) {
  TextLayer t;
  t.locate(0, 18);
  t.print("keep");
  t.setWindow(19, 5, true);
  t.locate(1, 19);
  // Only one cell lies between the cursor and the window's first position, so the remaining four
  // steps do nothing and row 18 keeps its text.
  t.eraseBack(5);
  EXPECT_EQ(t.cursorRow(), 19);
  EXPECT_EQ(t.cursorColumn(), 0);
  EXPECT_EQ(rowText(t, 18, 0, 4), "keep");
}

TEST(TextLayerTest, ColourAboveSevenRaisesError5) {
  TextLayer t;
  expectIllegal([&] { t.setColor(8); });
  expectIllegal([&] { t.locate(80, 0); });
  // The refused calls leave the current colour at its default.
  EXPECT_EQ(t.color(), 7);
}

}  // namespace
}  // namespace vd
