#include "files_fixture.h"
#include "platform/text_layer.h"

namespace vd {
namespace {

using test::Ended;

class PaletteEditorTest : public test::FilesFixture {
 protected:
  PaletteModel& pal = p.palette;
  PaletteEditor& editor = p.paletteEditor;

  Ended openEditor() {
    return run([this] { editor.open(); });
  }
  // The entry number and the blue, red and green levels shown for group g.
  std::string shown(int g) const {
    const int row = 2 + 4 * g;
    return textAt(8, row, 2) + "|" + textAt(8, row + 1, 3) + "|" + textAt(8, row + 2, 3) + "|" +
           textAt(8, row + 3, 3);
  }
};

TEST_F(PaletteEditorTest, LevelStepsCarryAlongBlueRedGreen) {
  struct Case {
    std::array<uint8_t, 3> before;  // red, green, blue
    int gun;
    bool up;
    std::array<uint8_t, 3> after;
  };
  const Case cases[] = {
      {{255, 255, 255}, PaletteModel::kBlue, true, {16, 16, 32}},
      {{0, 0, 0}, PaletteModel::kBlue, false, {255, 255, 239}},
      {{0, 0, 240}, PaletteModel::kBlue, true, {16, 0, 16}},
      {{0, 240, 240}, PaletteModel::kGreen, true, {16, 16, 16}},
      {{100, 100, 100}, PaletteModel::kRed, false, {84, 100, 100}},
      {{175, 0, 0}, PaletteModel::kRed, true, {191, 0, 0}},
      {{15, 7, 3}, PaletteModel::kGreen, false, {255, 239, 255}},
      {{40, 0, 15}, PaletteModel::kBlue, false, {24, 0, 255}},
  };
  for (const Case& c : cases) {
    PaletteModel::Table levels = pal.table();
    levels[5] = c.before;
    pal.loadTable(levels);
    pal.select(5);
    pal.fetch();
    if (c.up)
      editor.stepUp(c.gun);
    else
      editor.stepDown(c.gun);
    EXPECT_EQ(pal.table()[5], c.after)
        << int(c.before[0]) << "," << int(c.before[1]) << "," << int(c.before[2]);
    EXPECT_EQ(m.gfx.paletteEntry(5), PaletteModel::code(c.after[0], c.after[1], c.after[2]));
    char expect[32];
    snprintf(expect, sizeof expect, " 5|%3d|%3d|%3d", c.after[2], c.after[0], c.after[1]);
    EXPECT_EQ(shown(0), expect);
  }
}

TEST_F(PaletteEditorTest, OpensOnFourEntriesFromTheTileEditorsCell) {
  p.seg.setByte(cell::kFirstTileIndex, 14);
  PaletteModel::Table levels = pal.table();
  levels[1] = {0x12, 0x34, 0x56};
  pal.loadTable(levels);
  answer({"\x1B"});
  EXPECT_EQ(openEditor(), Ended::kReturned);
  EXPECT_EQ(shown(0), "14|  0|175|175");
  EXPECT_EQ(shown(1), "15|175|175|175");
  EXPECT_EQ(shown(2), " 0|  0|  0|  0");
  EXPECT_EQ(shown(3), " 1| 86| 18| 52");
  EXPECT_EQ(pal.entry(), 14);
}

TEST_F(PaletteEditorTest, HeldKeypadKeysStepTheGunTheyName) {
  answerHolding("+", {key::kKpPlus});                  // blue up
  answerHolding("+", {key::kKpPlus, key::kKpPeriod});  // red up, not blue
  answerHolding("+", {key::kKpPlus, key::kKpComma});   // green up
  answerHolding("-", {key::kKpMinus, key::kDown});     // green down
  answerHolding("-", {key::kKpMinus, key::kLeft});     // red down
  answerHolding("-", {key::kKpMinus});                 // blue down
  answerHolding("-", {key::kKpMinus});
  answerHolding("+", {key::kKpPlus, key::kKpPeriod, key::kKpComma});  // matches nothing
  answer({"\x1B"});
  EXPECT_EQ(openEditor(), Ended::kReturned);
  // Entry 0 from (0, 0, 0): blue 16, red 16, green 16, green 0, red 0, blue 0, then a borrow
  // through all three guns.
  EXPECT_EQ(pal.table()[0], (std::array<uint8_t, 3>{255, 255, 239}));
  EXPECT_EQ(m.gfx.paletteEntry(0), 0xFFE);
  EXPECT_TRUE(pal.levelsChanged());
}

TEST_F(PaletteEditorTest, LevelKeysActOnlyWithATypedCharacter) {
  answerHolding("", {key::kKpPlus});  // held while the loop waits, nothing typed
  answer({"x", "\x1B"});
  EXPECT_EQ(openEditor(), Ended::kReturned);
  EXPECT_EQ(pal.table()[0], PaletteModel::kDefault[0]);
  EXPECT_FALSE(pal.levelsChanged());
}

TEST_F(PaletteEditorTest, TheFirstStepKeepsTheOtherLevelsOfItsEntry) {
  PaletteModel::Table levels = pal.table();
  levels[3] = {0xFF, 0x00, 0xFF};  // the last entry shown on opening
  pal.loadTable(levels);
  answerHolding("+", {key::kKpPlus});
  answer({"\x1B"});
  EXPECT_EQ(openEditor(), Ended::kReturned);
  EXPECT_EQ(pal.table()[0], (std::array<uint8_t, 3>{0, 0, 16}));
  EXPECT_EQ(m.gfx.paletteEntry(0), 0x001);
  EXPECT_EQ(shown(0), " 0| 16|  0|  0");
}

TEST_F(PaletteEditorTest, RollKeysMoveTheGroupAndBeepAtTheEnds) {
  const std::string rollUp(1, '\xF8'), rollDown(1, '\xF9');
  answerBytes(rollDown);                            // first group: beep only
  for (int i = 0; i < 4; ++i) answerBytes(rollUp);  // the fourth press only beeps
  answerHolding("+", {key::kKpPlus});
  answer({"\x1B"});
  const int64_t before = host.nowMicros();
  EXPECT_EQ(openEditor(), Ended::kReturned);
  EXPECT_EQ(editor.group(), 3);
  EXPECT_EQ(pal.entry(), 3);
  // Entry 3 (255, 0, 255): blue and red wrap to 16, green takes the carry.
  EXPECT_EQ(pal.table()[3], (std::array<uint8_t, 3>{16, 16, 16}));
  EXPECT_FALSE(m.buzzerOn());
  EXPECT_GT(host.nowMicros(), before);
  // The groups moved to were marked in one of the colours 0 to 6 on their three number cells;
  // showing the numbers again (after the step on group 3) gives them the ordinary colour.
  for (int g = 1; g < 3; ++g) {
    const int row = 2 + 4 * g;
    const int colour = attr::colorOf(m.text.attribute(8, row));
    EXPECT_LE(colour, 6);
    EXPECT_EQ(attr::colorOf(m.text.attribute(9, row)), colour);
    EXPECT_EQ(attr::colorOf(m.text.attribute(10, row)), colour);
  }
  EXPECT_EQ(attr::colorOf(m.text.attribute(8, 14)), 0);
}

TEST_F(PaletteEditorTest, SystemValueSevenIsAskedAgain) {
  answer({"i", "7\r"});
  EXPECT_EQ(openEditor(), Ended::kWaiting);
  EXPECT_TRUE(rowStartsWith(1, 19, "ｶﾗｰｺｰﾄﾞｼｽﾃﾑ値->0? "));
  EXPECT_FALSE(pal.showDefaults());
}

TEST_F(PaletteEditorTest, SystemValueZeroReloadsTheDefaultsAtTheNextOpening) {
  PaletteModel::Table levels = pal.table();
  levels[2] = {0x10, 0x20, 0x30};
  pal.loadTable(levels);
  m.gfx.setPaletteEntry(2, 0x213);
  answer({"i", "0\r", "\x1B"});
  EXPECT_EQ(openEditor(), Ended::kReturned);
  EXPECT_TRUE(pal.showDefaults());
  EXPECT_EQ(pal.reload(), 0);
  EXPECT_EQ(m.gfx.paletteEntry(2), 0x213);  // no colour changes at once

  answer({"\x1B"});
  EXPECT_EQ(openEditor(), Ended::kReturned);
  EXPECT_EQ(pal.table(), PaletteModel::kDefault);
  EXPECT_EQ(m.gfx.palette(), Graphics::kStartPalette);
  EXPECT_EQ(pal.reload(), -1);
}

TEST_F(PaletteEditorTest, SystemValue255CancelsAnArmedReload) {
  answer({"i", "0\r", "i", "255\r", "\x1B"});
  EXPECT_EQ(openEditor(), Ended::kReturned);
  PaletteModel::Table levels = pal.table();
  levels[2] = {0x10, 0x20, 0x30};
  pal.loadTable(levels);
  answer({"\x1B"});
  EXPECT_EQ(openEditor(), Ended::kReturned);
  EXPECT_EQ(pal.table()[2], (std::array<uint8_t, 3>{0x10, 0x20, 0x30}));
}

}  // namespace
}  // namespace vd
