#include "logic/main/startup.h"

#include <string>
#include <string_view>

#include "generated/version.h"
#include "logic/main/main_screen.h"
#include "logic/palette/palette_model.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "platform/sjis.h"
#include "platform/text_layer.h"

namespace vd {
namespace {

struct Texts {
  std::string loading = sj("処理中");
  std::string title = sj("ＧＲＡＰＨＩＣ ＶＥＬＤＲＡＮ");
  std::string welcome = sj("どうぞ始めてください！");
  std::string versionPrefix = "Ver.";
  std::string author = sj(" 著作者 ");
};

// Function-key texts while the painter runs.
constexpr std::string_view kPainterKeys[] = {"REPOSE", "",       "ONOFF", "",     "xxxxx",
                                             "",       "SCOLOR", "",      "EDIT", ""};

constexpr std::string_view kBackdrop =
    "4444111144441111444411114444111122226666222266662222666622226666";
constexpr int kBackdropColumns = 20, kBackdropRows = 12, kBackdropX = 240, kBackdropY = 32;
constexpr int kCellPixels = 8;  // a backdrop cell is 8 x 8 pixels, one pattern digit each

// Where the start-up texts stand on the text layer.
struct TextPlace {
  int column, row;
};
constexpr TextPlace kLoadingAt{36, 12}, kTitleAt{25, 1}, kWelcomeAt{30, 12}, kVersionAt{52, 22};
constexpr int kStartWindowRows = kFunctionKeyRow;  // the rows above the function-key row
constexpr int kPointerStart = 30;                  // the pointer starts at (30, 30)
constexpr int kStartMouseMode = 2;

// The pointer pattern: 32 rows of two bytes, a bar with a round opening in rows 11 to 19.
constexpr int kBarRowsAbove = 11, kBarRowsBelow = 12;
constexpr uint8_t kOpening[] = {0x81, 0x00, 0x3C, 0x00, 0x42, 0x00, 0x91, 0x00, 0xA9,
                                0x00, 0x91, 0x00, 0x42, 0x00, 0x3C, 0x00, 0x81, 0x00};
constexpr int kHotX = 3;  // the centre of the diamond in the opening (its row is always 15)

constexpr std::string_view kCredit = "veldran team";  // 13 cells at most fit the title line
constexpr int64_t kTitleWaitMicros = 1500000;  // the title stays up 1.5 s unless a key ends it

}  // namespace

void Startup::run() {
  ScreenOps& ops = ops_;
  const Texts& tx = shiftJisTexts<Texts>();
  // Text layer and graphics screen; the shared state starts from the members' initialisers.
  m_.text.setWindow(0, kStartWindowRows, false);
  m_.text.clearWindow();
  m_.gfx.selectPages(0, 0);
  m_.gfx.clear();
  const std::string credit(kCredit);  // TILE1
  for (int k = 0; k < kFunctionKeys; ++k)
    if (!kPainterKeys[k].empty()) m_.text.setFunctionKeyText(k + 1, kPainterKeys[k]);
  // From here on STOP asks whether to quit, wherever the program is.
  m_.setStopHandler([this] { mainScreen_.stopHandler(); });
  m_.armStop(true);
  // The loading backdrop in the colours the display holds now: its cells start at multiples of
  // 8 pixels, where tile fills are anchored, so one fill paints what plotting each cell's pixels
  // would, without a frame in between that could show the difference.
  m_.text.setColor(0);
  m_.gfx.setBackground(7);
  m_.gfx.startPaletteMode();
  m_.gfx.clear();
  m_.text.locate(kLoadingAt.column, kLoadingAt.row);
  m_.text.print(tx.loading);
  static_assert(kBackdropX % kCellPixels == 0 && kBackdropY % kCellPixels == 0);
  m_.gfx.fillRect(kBackdropX, kBackdropY, kBackdropX + kCellPixels * kBackdropColumns - 1,
                  kBackdropY + kCellPixels * kBackdropRows - 1, backdropTile());
  // The work segment: routine image, default tiles; then the tile strings and pointer pattern.
  loadRoutineImage(seg_);
  fillDefaultTiles(seg_);
  rebuildTileStrings(seg_, tiles_);
  // The whole screen at scale 1, and the mouse over all of it.
  m_.gfx.selectPages(0, 0);
  ops.resetMapping();
  m_.mouse.start();
  ops.setPointerShape(kHotX, pointerPattern());
  ops.setMouseMode(kStartMouseMode);
  ops.setMouseRange(0, 0, kScreenWidth - 1, kScreenHeight - 1);
  // The title; it stays on the text layer until something clears the text.
  m_.text.locate(kTitleAt.column, kTitleAt.row);
  m_.text.print(tx.title);
  m_.text.newline();
  m_.text.locate(kWelcomeAt.column, kWelcomeAt.row);
  m_.text.print(tx.welcome);
  m_.text.newline();
  m_.text.locate(kVersionAt.column, kVersionAt.row);
  m_.text.print(tx.versionPrefix + std::string(kVersion) + tx.author + credit);
  m_.text.newline();
  // A short wait that the first typed character ends; the character is used up.
  const int64_t start = m_.now();
  do {
    m_.wakeBy(start + kTitleWaitMicros);
  } while (m_.inkey().empty() && m_.now() - start < kTitleWaitMicros);
  m_.gfx.clear();
  ops.showPointerAt(kPointerStart, kPointerStart);
  palette_.loadDefault();
}

// The backdrop cell as a tile string: row by row, one byte per plane, the leftmost pixel in bit 7.
TileString Startup::backdropTile() {
  TileString tile(kCellPixels * kPlaneCount, '\0');
  for (int row = 0; row < kCellPixels; ++row)
    for (int column = 0; column < kCellPixels; ++column) {
      const int number = kBackdrop[kCellPixels * row + column] - '0';
      for (int p = 0; p < kPlaneCount; ++p) {
        if ((number >> p) & 1) tile[kPlaneCount * row + p] |= static_cast<char>(0x80 >> column);
      }
    }
  return tile;
}

std::string Startup::pointerPattern() {
  const std::string barRow("\xFF\x00", 2);
  std::string mfm;
  for (int i = 0; i < kBarRowsAbove; ++i) mfm += barRow;
  for (uint8_t b : kOpening) mfm += static_cast<char>(b);
  for (int i = 0; i < kBarRowsBelow; ++i) mfm += barRow;
  return mfm;
}

}  // namespace vd
