#include <gtest/gtest.h>

#include "host/key_press.h"
#include "platform/sjis.h"
#include "platform/text_layer.h"
#include "support/program_fixture.h"

namespace vd {
namespace {

struct Answer {
  const char* utf8;  // typed, then RETURN unless `noReturn`
  bool ends;
  bool noReturn = false;
};

TEST(QuitQuestion, AnswersThatEndAndThatGoOn) {
  const Answer answers[] = {
      {"Y", true}, {"y", true},  {"Ｙ", true},  {"ｙ", true},  {"YES", false},
      {"", false}, {"n", false}, {"漢", false}, {" Y", false}, {"Y", false, true},  // time-out
  };
  for (const Answer& a : answers) {
    test::ProgramFixture f;
    f.start();
    f.host.answer(sj(a.utf8) + (a.noReturn ? "" : "\r"));
    bool ended = false;
    try {
      f.p.quit.question();
    } catch (const ProgramEnd&) {
      ended = true;
    }
    EXPECT_EQ(ended, a.ends) << a.utf8;
    if (!ended) {
      EXPECT_TRUE(f.textAt(0, 0, 80).find_first_not_of(' ') == std::string::npos);
    }
  }
}

TEST(QuitQuestion, CharactersTypedBeforeStopAreNoPartOfTheAnswer) {
  test::ProgramFixture f;
  f.start();
  for (int k : {key::kF3, key::kF5, key::kX}) {  // "ONOFF", "xxxxx", "x" wait in the queue
    pressKey(f.m, k, false, Printables::kFromKeyPress);
    f.m.keys.setKey(k, false);
  }
  f.host.answer("Y\r");
  std::string asked;  // the question's line as it last stood
  f.host.onQuery = [&] { asked = f.textAt(0, f.m.text.cursorRow(), 20); };
  f.m.raiseStop();
  EXPECT_THROW(f.m.serviceStop(), ProgramEnd);
  EXPECT_EQ(asked, sj(" 終了 :Y =Y") + std::string(9, ' '));
}

TEST(QuitQuestion, TimeOutAfterFifteenSeconds) {
  test::ProgramFixture f;
  f.start();
  const int64_t start = f.host.nowMicros();
  f.p.quit.question();
  // The limit counts in tenths of a second: it ends within the tenth after 15 s.
  const int64_t waited = f.host.nowMicros() - start;
  EXPECT_GE(waited, 15'000'000);
  EXPECT_LT(waited, 15'100'000);
}

TEST(QuitSequence, RestoresTheScreenAndTheFunctionKeys) {
  test::ProgramFixture f;
  f.start();
  f.m.gfx.page(0).setPixel(5, 5, 3);
  f.host.answer("y\r");
  EXPECT_THROW(f.p.quit.question(), ProgramEnd);
  EXPECT_EQ(f.m.gfx.shownPage(), 0);
  EXPECT_EQ(f.m.gfx.page(0).pixel(5, 5), 7);
  EXPECT_EQ(f.m.text.functionKeyText(1), "load ");
  EXPECT_EQ(f.m.text.functionKeyText(9), "edit .\r");
  EXPECT_TRUE(f.m.text.functionKeyRow());
  EXPECT_TRUE(f.m.text.cursorVisible());
  EXPECT_FALSE(f.m.stopArmed());
}

TEST(StopHandler, AsksAtThePanelCellOnTheMainScreen) {
  test::ProgramFixture f;
  f.start();
  f.p.panel.placeAt(104, 64);  // the cell (13, 4)
  f.host.answer("n\r");
  std::string asked;  // the question's line as it last stood
  f.host.onQuery = [&] { asked = f.textAt(13, 4, 11); };
  f.m.raiseStop();
  EXPECT_TRUE(f.m.serviceStop());
  EXPECT_EQ(asked, sj(" 終了 :Y =n"));
  // The question was asked at (13, 4) and the text cleared afterwards.
  EXPECT_EQ(f.m.text.cursorRow(), 0);
}

}  // namespace
}  // namespace vd
