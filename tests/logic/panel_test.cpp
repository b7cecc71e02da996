#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "platform/mouse.h"
#include "platform/sjis.h"
#include "platform/text_layer.h"
#include "support/program_fixture.h"

namespace vd {
namespace {

constexpr int kPanelSize = 128;
constexpr int kGap = 100;             // queries between two actions: several passes of the loop
constexpr int kAfterNotice = 120000;  // queries that outlast the one-second size notice

// Actions run at the machine's input queries while the program runs, each a number of queries
// after the one before. A run that goes on long after its last action is taken for a hang.
class Timeline {
 public:
  struct Hung {};
  explicit Timeline(test::PacedHost& host) {
    host.onQuery = [this] { tick(); };
  }
  Timeline& then(int queries, std::function<void()> act) {
    steps_.push_back({queries, std::move(act)});
    return *this;
  }
  bool done() const { return steps_.empty(); }

 private:
  static constexpr long kHangQueries = 2000000;
  struct Step {
    int wait;
    std::function<void()> act;
  };
  void tick() {
    if (steps_.empty()) {
      if (++idle_ > kHangQueries) throw Hung{};
      return;
    }
    if (--steps_.front().wait > 0) return;
    auto act = std::move(steps_.front().act);
    steps_.pop_front();
    idle_ = 0;
    act();
  }
  std::deque<Step> steps_;
  long idle_ = 0;
};

class PanelTest : public test::ProgramFixture, public ::testing::Test {
 protected:
  void SetUp() override {
    start();
    // A picture in which every pixel differs from its neighbours, so that any change shows.
    Page& page = m.gfx.page(0);
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) page.setPixel(x, y, (x * 7 + y * 3 + x * y) % 16);
    picture = page;
  }

  // One pass of the main loop with the left button going down at (x, y): the panel opens there,
  // the button goes up, `inside` adds what happens in the panel, and SPACE closes it.
  void session(int x, int y, const std::function<void()>& inside) {
    m.mouse.moveTo(x, y);
    m.mouse.setButton(Mouse::kLeft, true);
    after([this] { m.mouse.setButton(Mouse::kLeft, false); });
    inside();
    after([this] { m.keys.type(" "); });
    p.mainScreen.pass();
    EXPECT_TRUE(tl.done());
  }
  void after(std::function<void()> act, int queries = kGap) { tl.then(queries, std::move(act)); }

  // A right click at (x, y), as two actions.
  void rightClickAt(int x, int y) {
    after([this, x, y] {
      m.mouse.moveTo(x, y);
      m.mouse.setButton(Mouse::kRight, true);
    });
    after([this] { m.mouse.setButton(Mouse::kRight, false); });
  }

  int pixel(int x, int y) const { return m.gfx.page(0).pixel(x, y); }
  bool screenHolds(const std::string& sjisText) const {
    for (int row = 0; row < kTextRows; ++row)
      if (textAt(0, row, kTextColumns).find(sjisText) != std::string::npos) return true;
    return false;
  }
  bool textBlank() const {
    for (int row = 0; row < kTextRows; ++row)
      if (textAt(0, row, kTextColumns).find_first_not_of(' ') != std::string::npos) return false;
    return true;
  }
  // Pixels outside the panel at (gx, ly) that differ from the picture.
  int changedOutside(int gx, int ly) const {
    int changed = 0;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) {
        const bool inside = x >= gx && x < gx + kPanelSize && y >= ly && y < ly + kPanelSize;
        if (!inside && pixel(x, y) != picture.pixel(x, y)) ++changed;
      }
    return changed;
  }
  bool pictureRestored() const { return m.gfx.page(0).plane == picture.plane; }
  int tilePixelAt(int tile, int x, int y) const {
    return tilePixel(p.tileStrings[tile], x % 8, y % 8);
  }

  Timeline tl{host};
  Page picture;
};

struct HelpTexts {
  std::string lines[4] = {sj("ｾﾝﾀｸｶﾗｰ"), sj("ﾀｲﾙｶﾗｰ[ESC]ｷｰ"), sj("F.EDIT[F･9]ｷｰ"),
                          sj("ﾍﾟｲﾝﾄ[ｽﾍﾟｰｽ]ｷｰ")};
};

struct OpenCase {
  int x, y;    // pointer
  int gx, lx;  // panel origin
};

TEST_F(PanelTest, OpensAtThePointerPinnedToTheScreenAndGivesThePictureBack) {
  const OpenCase cases[] = {{13, 5, 8, 5},       {0, 0, 0, 0},        {639, 399, 512, 271},
                            {639, 0, 512, 0},    {0, 399, 0, 271},    {519, 200, 512, 200},
                            {100, 201, 96, 201}, {512, 271, 512, 271}};
  const HelpTexts help;
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "pointer " << c.x << ", " << c.y);
    m.gfx.page(0) = picture;
    session(c.x, c.y, [&] {
      after([&] {
        EXPECT_EQ(p.panel.originX(), c.gx);
        EXPECT_EQ(p.panel.originY(), c.lx);
        EXPECT_EQ(p.panel.originColumn(), c.gx / 8);
        EXPECT_EQ(p.panel.originRow(), c.lx / 16);
        EXPECT_EQ(changedOutside(c.gx, c.lx), 0);
        const int gx = c.gx, lx = c.lx;
        EXPECT_EQ(pixel(gx, lx), 15);
        EXPECT_EQ(pixel(gx + 127, lx + 127), 15);
        // Frames of the grid and the tile preview.
        EXPECT_EQ(pixel(gx + 15, lx + 7), 0);
        EXPECT_EQ(pixel(gx + 112, lx + 88), 0);
        EXPECT_EQ(pixel(gx + 71, lx + 114), 0);
        EXPECT_EQ(pixel(gx + 97, lx + 114), 0);
        // Swatches 0 and 1 (solid 0 and 1), the preview of tile 0, the empty size preview.
        EXPECT_EQ(pixel(gx + 16, lx + 8), 0);
        EXPECT_EQ(pixel(gx + 40, lx + 8), 1);
        EXPECT_EQ(pixel(gx + 72, lx + 89), 0);
        EXPECT_EQ(pixel(gx + 54, lx + 95), 0);
        EXPECT_EQ(pixel(gx + 62, lx + 103), 8);
        for (int i = 0; i < 4; ++i) {
          if (c.lx <= 200)
            EXPECT_TRUE(textStartsWith(gx / 8, lx / 16 + 7 + i, help.lines[i])) << i;
          else
            EXPECT_FALSE(screenHolds(help.lines[i])) << i;
        }
      });
    });
    EXPECT_TRUE(pictureRestored());
    EXPECT_TRUE(textBlank());
    EXPECT_EQ(m.text.windowRows(), 25);
    EXPECT_TRUE(m.mouse.visible());
  }
}

struct HitCase {
  int x, y;      // from the panel origin
  int selected;  // swatch, or -1 for nothing
};

TEST_F(PanelTest, ARightClickPicksOnlyStrictlyInsideTenPixelsOfTheRecordedCentre) {
  // Recorded centres: x = GX + 25, 50, 75, 100; y = LX + 20, 40, 60, 80.
  const HitCase cases[] = {
      {25, 20, 0},   {59, 20, 1},   {60, 20, -1},   // dx 9 picks, dx 10 does not
      {50, 31, 5},   {50, 30, -1},                  // dy -9, dy -10
      {56, 47, 5},   {56, 48, -1},  {44, 32, -1},   // 36 + 49 picks; 36 + 64 = 100 does not
      {109, 20, 3},  {110, 20, -1}, {116, 20, -1},  // grid column 4 selects nothing
      {100, 89, 15}, {100, 90, -1},                 // grid row 4 selects nothing
      {25, 80, 12},  {13, 20, -1},  {117, 20, -1}, {25, 9, -1},
      {25, 91, -1},  {14, 20, -1},  {25, 10, -1},  // inside the rectangle, 11 and 10 away
      {38, 27, -1},                                // drawn as swatch 0, tested against 1
  };
  constexpr int kBefore = 10;  // the selection before each click; no case picks it
  const int gx = 200, lx = 100;
  session(gx + 3, lx, [&] {
    for (const HitCase& c : cases) {
      rightClickAt(gx + 75, lx + 60);  // the recorded centre of swatch 10
      rightClickAt(gx + c.x, lx + c.y);
      after([&] {
        SCOPED_TRACE(testing::Message() << "click at +" << c.x << ", +" << c.y);
        const int want = c.selected < 0 ? kBefore : c.selected;
        EXPECT_EQ(p.panel.swatch(), want);
        EXPECT_EQ(p.seg.byte(cell::kSwatchCell), want);
        if (c.selected >= 0) {
          EXPECT_EQ(pixel(gx + 72, lx + 89), c.selected);  // the preview of a solid tile
        }
      });
    }
  });
}

TEST_F(PanelTest, EscThreeTimesEndsInBankOneKeepingTheSwatch) {
  const int gx = 296, lx = 150;
  session(300, lx, [&] {
    rightClickAt(gx + 50, lx + 40);  // swatch 5
    for (int bank : {1, 0, 1}) {
      after([this] { m.keys.type("\x1B"); });
      after([&, bank] {
        SCOPED_TRACE(testing::Message() << "bank " << bank);
        EXPECT_EQ(p.panel.bank(), bank);
        EXPECT_EQ(p.seg.byte(cell::kBankCell), 4 * bank);
        EXPECT_EQ(p.panel.bankTiles(), cell::kTileTable.offset + 0x200 * bank);
        EXPECT_EQ(p.panel.swatch(), 5);
        EXPECT_EQ(p.seg.byte(cell::kSwatchCell), 5);
        // Swatch 1 and the preview at their second pixel: solid 1 and 5 in bank 0, the
        // checkerboards 1/0 and 5/0 (0 there) in bank 1.
        EXPECT_EQ(pixel(gx + 41, lx + 8), bank ? 0 : 1);
        EXPECT_EQ(pixel(gx + 73, lx + 89), bank ? 0 : 5);
      });
    }
    after([this] { m.keys.type("5"); });
    after([] {}, kAfterNotice);
  });
  // The brush paints tile 21, the 5/0 checkerboard, aligned to the screen.
  m.mouse.moveTo(400, 300);
  m.mouse.setButton(Mouse::kRight, true);
  p.mainScreen.pass();
  EXPECT_EQ(pixel(400, 300), 5);
  EXPECT_EQ(pixel(401, 300), 0);
  EXPECT_EQ(pixel(401, 301), 5);
}

TEST_F(PanelTest, CircularSwatchesAreDrawnOffTheCentresTheHitTestUses) {
  p.session.toggleSwatchShape();  // to circular
  const int gx = 200, lx = 100;
  session(gx, lx, [&] {
    after([&] {
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
          SCOPED_TRACE(testing::Message() << "row " << i << " column " << j);
          const int x = gx + 28 + 24 * j, y = lx + 24 + 20 * i;
          EXPECT_EQ(pixel(x, y), tilePixelAt(4 * i + j, x, y));
          EXPECT_EQ(pixel(x - 10, y), 7);
          EXPECT_EQ(pixel(x + 10, y), 7);
          EXPECT_EQ(pixel(x - 10, y - 10), 15);
        }
      // The size preview's background is a disc.
      EXPECT_EQ(pixel(gx + 54, lx + 103), 0);
      EXPECT_EQ(pixel(gx + 55, lx + 103), 8);
      EXPECT_EQ(pixel(gx + 54, lx + 95), 15);
    });
    rightClickAt(gx + 100, lx + 24);  // drawn centre of swatch 3, 4 below its recorded one
    after([this] { EXPECT_EQ(p.panel.swatch(), 3); });
    rightClickAt(gx + 28, lx + 33);  // low in the drawn disc 0: the clickable disc 4
    after([this] { EXPECT_EQ(p.panel.swatch(), 4); });
    rightClickAt(gx + 107, lx + 90);  // inside the drawn disc 15, below the clickable rows
    after([this] { EXPECT_EQ(p.panel.swatch(), 4); });
    after([this] { m.keys.type("\x1B"); });
    after([&] {
      // Bank 1: the discs show tiles 16 to 31; the preview disc is tile 20 outlined in B.
      const int x = gx + 52, y = lx + 24;
      EXPECT_EQ(pixel(x, y), tilePixelAt(17, x, y));
      for (int x = gx + 84; x <= gx + 100; ++x)
        EXPECT_EQ(pixel(x, lx + 106), tilePixelAt(20, x, lx + 106)) << x - gx;
      EXPECT_EQ(pixel(gx + 92, lx + 106), tilePixelAt(20, gx + 92, lx + 106));
      EXPECT_EQ(pixel(gx + 93, lx + 106), tilePixelAt(20, gx + 93, lx + 106));
      EXPECT_EQ(pixel(gx + 82, lx + 106), 4);
    });
  });
  EXPECT_TRUE(pictureRestored());
}

TEST_F(PanelTest, ASizeChangeClearsTheHelpLinesUntilThePanelOpensAgain) {
  const HelpTexts help;
  const std::string notice = sj("ﾍﾟｲﾝﾄｻｲｽﾞ=  4 ");
  const int gx = 96, lx = 100;  // text cell (12, 6), help lines on rows 13 to 16
  session(100, lx, [&] {
    after([&] { EXPECT_TRUE(textStartsWith(12, 13, help.lines[0])); });
    after([this] { m.keys.type("4"); });
    after([&] { EXPECT_TRUE(textStartsWith(12, 6, notice)); });
    after(
        [&] {
          for (const std::string& line : help.lines) EXPECT_FALSE(screenHolds(line));
          EXPECT_FALSE(screenHolds(notice));
          EXPECT_EQ(p.paint.size(), 4);
          EXPECT_EQ(p.seg.byte(cell::kBrushKind), 7);
          EXPECT_EQ(pixel(gx + 58, lx + 103), 1);  // the size mark, radius 4
          EXPECT_EQ(pixel(gx + 62, lx + 103), 0);
          EXPECT_TRUE(m.mouse.visible());
        },
        kAfterNotice);
  });
  session(100, lx, [&] {
    after([&] {
      for (int i = 0; i < 4; ++i) EXPECT_TRUE(textStartsWith(12, 13 + i, help.lines[i]));
    });
  });
  // SHIFT on the main screen shows the notice at the same cell.
  bool seen = false;
  host.onQuery = [&] { seen = seen || textStartsWith(12, 6, sj("ﾍﾟｲﾝﾄｻｲｽﾞ=  2 ")); };
  m.keys.setKey(key::kShift, true);
  m.keys.type("2");
  p.mainScreen.pass();
  EXPECT_TRUE(seen);
}

TEST_F(PanelTest, ItWaitsForTheOpeningAndTheClosingLeftButtonToGoUp) {
  const int gx = 96, lx = 100;
  m.mouse.moveTo(100, lx);
  m.mouse.setButton(Mouse::kLeft, true);
  after([&] {
    m.mouse.moveTo(gx + 50, lx + 20);  // swatch 1
    m.mouse.setButton(Mouse::kRight, true);
    m.keys.type("3");
  });
  after([&] {
    EXPECT_EQ(pixel(gx, lx), 15);  // drawn, but deaf
    EXPECT_EQ(p.panel.swatch(), 0);
    EXPECT_EQ(p.paint.size(), 0);
    m.mouse.setButton(Mouse::kLeft, false);
  });
  after([&] {
    EXPECT_EQ(p.panel.swatch(), 1);
    m.mouse.setButton(Mouse::kRight, false);
  });
  after([] {}, kAfterNotice);  // the "3" typed while the button was held acts now
  after([this] { m.mouse.setButton(Mouse::kLeft, true); });
  after([&] {
    EXPECT_EQ(pixel(gx, lx), 15);  // still open while the closing click is held
    EXPECT_EQ(p.paint.size(), 3);
    m.mouse.setButton(Mouse::kLeft, false);
  });
  p.mainScreen.pass();
  EXPECT_TRUE(tl.done());
  EXPECT_TRUE(pictureRestored());
}

TEST_F(PanelTest, BothButtonsDownNeitherPickNorClose) {
  const int gx = 96, lx = 100;
  m.mouse.moveTo(100, lx);
  m.mouse.setButton(Mouse::kLeft, true);
  after([this] { m.mouse.setButton(Mouse::kLeft, false); });
  after([&] {
    // Off the swatches: a poll between the two buttons may see the right one alone.
    m.mouse.moveTo(gx + 2, lx + 2);
    m.mouse.setButton(Mouse::kLeft, true);
    m.mouse.setButton(Mouse::kRight, true);
  });
  after([&] { m.mouse.moveTo(gx + 50, lx + 20); });  // onto swatch 1
  after([&] {
    EXPECT_EQ(p.panel.swatch(), 0);
    EXPECT_EQ(pixel(gx, lx), 15);
    m.mouse.setButton(Mouse::kRight, false);  // the left one alone now closes on its release
  });
  after([&] {
    EXPECT_EQ(pixel(gx, lx), 15);
    m.mouse.setButton(Mouse::kLeft, false);
  });
  p.mainScreen.pass();
  EXPECT_TRUE(tl.done());
  EXPECT_EQ(p.panel.swatch(), 0);
  EXPECT_TRUE(pictureRestored());
}

TEST_F(PanelTest, XAsksForTheColourThroughTheWindowLastSet) {
  const int gx = 96, lx = 100;
  for (float rad : {2.0f, 1.0f}) {
    SCOPED_TRACE(testing::Message() << "RAD " << rad);
    if ((p.session.swatchShape() == SwatchShape::kCircular) != (rad == 1))
      p.session.toggleSwatchShape();
    m.mouse.setMode(1);
    session(100, lx, [&] {
      after([&] {
        m.mouse.moveTo(gx + 2, lx + 2);  // over the panel's background, palette number 15
        m.keys.setKey(key::kX, true);
      });
      after([&] {
        // Square: the pixel itself (15). Circular: the point lies off the screen in the unit
        // window of the tile preview, and answers 0.
        EXPECT_EQ(m.mouse.mode(), rad == 2 ? 0 : 2);
        m.keys.setKey(key::kX, false);
      });
    });
  }
}

TEST_F(PanelTest, F9HeldOpensThePatternEditScreenOverTheRestoredPicture) {
  m.mouse.moveTo(100, 100);
  m.mouse.setButton(Mouse::kLeft, true);
  after([this] { m.mouse.setButton(Mouse::kLeft, false); });
  after([this] { m.keys.setKey(key::kF9, true); });
  after([this] {
    EXPECT_EQ(p.session.screen(), Screen::kPatternEdit);
    EXPECT_EQ(m.gfx.shownPage(), 1);
    EXPECT_EQ(m.gfx.drawingPage(), 1);
    EXPECT_TRUE(pictureRestored());
    m.keys.setKey(key::kF9, false);
    m.keys.type("\x0C");  // back to painting
  });
  EXPECT_THROW(p.mainScreen.pass(), BackToMain);
  EXPECT_EQ(p.session.screen(), Screen::kMain);
  EXPECT_EQ(m.gfx.shownPage(), 0);
  EXPECT_TRUE(pictureRestored());
}

TEST_F(PanelTest, StopAsksAtThePanelsCellAndThePanelGoesOn) {
  const std::string prompt = sj(" 終了 :Y =");
  session(639, 399, [&] {
    after([this] { m.raiseStop(); });
    after([&] {
      EXPECT_TRUE(textStartsWith(64, 16, prompt));
      m.keys.type("n\r");
    });
    after([&] {
      EXPECT_FALSE(screenHolds(prompt));
      EXPECT_EQ(pixel(512, 271), 15);
    });
  });
  EXPECT_TRUE(pictureRestored());
}

// Keys held while the panel opens, every size, both banks and clicks on and off the panel at
// the pinned corners: nothing reaches outside the panel, and closing gives the picture back.
TEST_F(PanelTest, CornersSizesAndHeldKeysStayInsideThePanel) {
  const int corners[][2] = {{0, 0}, {639, 0}, {0, 399}, {639, 399}};
  const int heldKeys[] = {key::kF1, key::kF3, key::kShift, key::kZ};
  for (float rad : {2.0f, 1.0f}) {
    for (const auto& corner : corners) {
      SCOPED_TRACE(testing::Message() << "RAD " << rad << " at " << corner[0] << ", " << corner[1]);
      if ((p.session.swatchShape() == SwatchShape::kCircular) != (rad == 1))
        p.session.toggleSwatchShape();
      const int mode = m.mouse.mode();
      for (int k : heldKeys) m.keys.setKey(k, true);
      session(corner[0], corner[1], [&] {
        const int gx = corner[0] > 512 ? 512 : 0, lx = corner[1] > 271 ? 271 : 0;
        for (char size = '1'; size <= '5'; ++size) {
          after([this, size] { m.keys.type(std::string(1, size)); });
          after([] {}, kAfterNotice);
        }
        after([this] { m.keys.type("\x1B\x1B"); });
        for (int x : {gx, gx + 127, 0, 639})
          for (int y : {lx, lx + 127, 0, 399}) rightClickAt(x, y);
        after([&, gx, lx] {
          EXPECT_EQ(changedOutside(gx, lx), 0);
          EXPECT_TRUE(p.mainScreen.pointerShown());  // the main loop's keys are not tested here
          EXPECT_EQ(m.mouse.mode(), mode);
          EXPECT_EQ(p.paint.size(), 5);
          for (int k : heldKeys) m.keys.setKey(k, false);
        });
      });
      EXPECT_TRUE(pictureRestored());
      EXPECT_TRUE(textBlank());
    }
  }
}

}  // namespace
}  // namespace vd
