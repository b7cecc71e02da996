/*
 * Checks the scaling of a composed frame to a view, and the redrawing of just the part that
 * changed. Each pixel of the numbered test frame holds its own position, so an output pixel tells
 * which source pixel it came from. The area found by comparing two frames is what the scaler is
 * later given to bring an old picture up to date.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/sdl/frame_scaler.h"

namespace vd {
namespace {

// A frame whose every pixel differs from its neighbours: its value is its position.
std::unique_ptr<Composer::Frame> numberedFrame() {
  auto frame = std::make_unique<Composer::Frame>();
  for (int i = 0; i < Composer::kPixels; ++i) (*frame)[i] = static_cast<uint32_t>(i);
  return frame;
}

uint32_t at(int x, int y) { return static_cast<uint32_t>(y * kScreenWidth + x); }

constexpr PixelArea kWholeScreen{0, 0, kScreenWidth, kScreenHeight};

// Draws the whole frame with a fresh scaler. The last argument of scale is the row length of the
// output in pixels; here rows are packed, so output row y starts at y * w.
std::vector<uint32_t> scaled(const Composer::Frame& frame, int w, int h) {
  FrameScaler scaler;
  scaler.setSize(w, h);
  std::vector<uint32_t> out(static_cast<size_t>(w) * h);
  scaler.scale(frame, kWholeScreen, out.data(), w);
  return out;
}

TEST(FrameScaler, ChangedAreaBoundsEveryChangedPixel) {
  struct Case {
    std::vector<std::pair<int, int>> changed;
    // Left, top, right, bottom, with right and bottom one past the last changed pixel: changes at
    // (10, 20) and (30, 5) give {10, 5, 31, 21}.
    PixelArea area;
  };
  const Case cases[] = {
      {{{0, 0}}, {0, 0, 1, 1}},
      {{{639, 399}}, {639, 399, 640, 400}},
      {{{10, 20}, {30, 5}}, {10, 5, 31, 21}},
      {{{300, 100}, {316, 116}, {0, 110}}, {0, 100, 317, 117}},
  };
  const auto before = numberedFrame();
  for (const Case& c : cases) {
    auto after = numberedFrame();
    // Flipping the low 24 bits makes the pixel differ from its old value whatever that was.
    for (auto [x, y] : c.changed) (*after)[y * kScreenWidth + x] ^= 0xFFFFFF;
    EXPECT_EQ(changedArea(*before, *after), c.area) << c.changed.size() << " pixels";
  }
  EXPECT_EQ(changedArea(*before, *numberedFrame()), std::nullopt);
}

TEST(FrameScaler, WholeFactorsRepeatEachPixel) {
  const auto frame = numberedFrame();
  for (int factor : {1, 2, 3}) {
    const int w = kScreenWidth * factor, h = kScreenHeight * factor;
    const std::vector<uint32_t> out = scaled(*frame, w, h);
    // Mismatches are counted, so a broken factor gives one failure and not one for each of up to
    // 1920 x 1200 pixels.
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) wrong += out[y * w + x] != at(x / factor, y / factor);
    }
    EXPECT_EQ(wrong, 0) << "factor " << factor;
  }
}

// At 4:3 every five screen rows fill six: the third of them is shown twice.
TEST(FrameScaler, FourThreeViewShowsEveryThirdOfFiveRowsTwice) {
  const auto frame = numberedFrame();
  const std::vector<uint32_t> out = scaled(*frame, kScreenWidth, 480);
  const int pattern[] = {0, 1, 2, 2, 3, 4};
  for (int y = 0; y < 480; ++y) {
    // Output row 9 lies in the second group of six: 9 / 6 * 5 = 5, plus pattern[3] = 2, gives
    // screen row 7. The last row, 479, gives 79 * 5 + 4 = 399.
    const int row = y / 6 * 5 + pattern[y % 6];
    ASSERT_EQ(out[y * kScreenWidth + 17], at(17, row)) << "output row " << y;
  }
}

// Drawing only the changed area over the old picture gives the picture drawn whole, at whole
// factors, at 4:3 and in views smaller than the screen.
TEST(FrameScaler, ChangedAreaOverTheOldPictureIsTheNewPicture) {
  const std::pair<int, int> sizes[] = {{640, 400}, {1280, 800}, {640, 480}, {1280, 960},
                                       {480, 300}, {333, 208},  {960, 700}};
  const auto before = numberedFrame();
  auto after = numberedFrame();
  for (int y = 30; y < 46; ++y) {
    for (int x = 200; x < 216; ++x) (*after)[y * kScreenWidth + x] = 0xFFFFFF;
  }
  (*after)[at(639, 399)] = 0;
  // The block and the far corner pixel together span columns 200 to 639 and rows 30 to 399.
  const std::optional<PixelArea> area = changedArea(*before, *after);
  ASSERT_TRUE(area);
  for (auto [w, h] : sizes) {
    std::vector<uint32_t> out = scaled(*before, w, h);
    FrameScaler scaler;
    scaler.setSize(w, h);
    const PixelArea shown = scaler.scale(*after, *area, out.data(), w);
    EXPECT_EQ(out, scaled(*after, w, h)) << w << "x" << h;
    // The changed area begins at column 200, so its output must be narrower than the view. Without
    // this check a scaler that redraws everything would pass too.
    EXPECT_LT(shown.right - shown.left, w) << w << "x" << h;
  }
}

}  // namespace
}  // namespace vd
