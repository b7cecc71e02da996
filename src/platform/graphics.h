#pragma once
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace vd {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 400;
constexpr int kRowBytes = 80;                           // plane bytes per pixel row
constexpr int kPlaneBytes = kRowBytes * kScreenHeight;  // 32000
constexpr int kPlaneCount = 4;

// Plane order everywhere: blue, red, green, intensity (bit 0..3 of a palette number).
enum Plane { kBlue = 0, kRed = 1, kGreen = 2, kIntensity = 3 };

// One graphics page: four bit planes of 80 bytes a row, bit 7 of a byte is its leftmost pixel.
struct Page {
  std::array<std::array<uint8_t, kPlaneBytes>, kPlaneCount> plane{};

  int pixel(int x, int y) const;
  // The palette numbers of the 8 pixels of plane byte `offset`, leftmost in the lowest byte of
  // the result: one table look-up per plane instead of 32 bit tests.
  uint64_t eightPixels(int offset) const;
  void setPixel(int x, int y, int number);
  void fill(int number);
};

// A pixel rectangle, both corners included: a shape's corners or what drawing is clipped to.
struct PixelRect {
  int x1, y1, x2, y2;
};

namespace detail {
// Byte k of kSpread[b] is bit (7 - k) of b: a plane byte's eight pixels, leftmost first, in the
// low bit of one byte lane each.
constexpr std::array<uint64_t, 256> makeSpread() {
  std::array<uint64_t, 256> t{};
  for (int b = 0; b < 256; ++b)
    for (int k = 0; k < 8; ++k)
      if (b & (0x80 >> k)) t[b] |= uint64_t{1} << (8 * k);
  return t;
}
inline constexpr std::array<uint64_t, 256> kSpread = makeSpread();
}  // namespace detail

inline uint64_t Page::eightPixels(int offset) const {
  using detail::kSpread;
  return kSpread[plane[kBlue][offset]] | kSpread[plane[kRed][offset]] << 1 |
         kSpread[plane[kGreen][offset]] << 2 | kSpread[plane[kIntensity][offset]] << 3;
}

// A tile string: 32 bytes, 8 rows of 4 plane bytes (blue, red, green, intensity).
using TileString = std::string;
// What fills an area: nothing, a palette number or a tile string.
using Fill = std::variant<std::monostate, int, TileString>;

namespace detail {
// Mapped coordinates are held within this many pixels of the origin: far-off points stay far
// off the screen while the pixel arithmetic cannot overflow.
constexpr int kCoordLimit = 1 << 20;

// Rounded half away from zero, as std::lround does, without its library call: every point plot
// and screen-file column goes through here.
inline int toPixel(double v) {
  if (!(v > -kCoordLimit)) return -kCoordLimit;  // NaN lands off the screen too
  if (v > kCoordLimit) return kCoordLimit;
  const int whole = static_cast<int>(v);  // toward zero
  const double fraction = v - whole;      // exact at these magnitudes
  return whole + (fraction >= 0.5) - (fraction <= -0.5);
}
}  // namespace detail

// Palette number of tile pixel (column, row) of a tile string, which repeats every 8 pixels in
// both directions (missing bytes read as 0).
int tilePixel(const TileString& tile, int column, int row);

// The graphics screen and the resident graphics driver's primitives. Coordinates given to the
// primitives are world coordinates when a window mapping is set, else pixels; drawing is clipped
// to the viewport. Arguments outside the ranges the driver accepts raise error 5.
class Graphics {
 public:
  Graphics();

  // Pages.
  void selectPages(int drawing, int shown);  // resets window mapping and viewport
  int drawingPage() const { return drawing_; }
  int shownPage() const { return shown_; }
  // Page 0 or 1; another number raises error 5.
  Page& page(int n);
  const Page& page(int n) const;
  // Writable access counts as a change of that page.
  Page& drawing() {
    touched_[drawing_] = true;
    ++revisions_[drawing_];
    return (*pages_)[drawing_];
  }
  // Grows with every writable access to page n (0 or 1): where it has not grown, the page holds
  // the same pixels.
  uint64_t revision(int n) const { return revisions_.at(n); }
  const Page& shown() const { return (*pages_)[shown_]; }

  // Palette: 16 entries of 12-bit codes 0xGRB.
  static const std::array<uint16_t, 16> kStartPalette;
  void setPaletteEntry(int entry, int code);
  uint16_t paletteEntry(int entry) const { return palette_[entry]; }
  const std::array<uint16_t, 16>& palette() const { return palette_; }
  // The colour setting's graphics side: background number and the 16-of-4096 mode (which loads
  // the start palette).
  void setBackground(int number);
  void startPaletteMode();
  int background() const { return background_; }

  // Screen clearing (graphics): the drawing page takes the background number.
  void clear();

  // Coordinate state.
  void window(double x1, double y1, double x2, double y2);
  void resetWindow();
  void viewport(int x1, int y1, int x2, int y2, std::optional<int> area = std::nullopt,
                std::optional<int> border = std::nullopt);

  // Primitives (world coordinates).
  void pset(double x, double y, int number);
  // Palette number at a point; a point outside the screen answers 0.
  int point(double x, double y) const;
  void box(double x1, double y1, double x2, double y2, int number);
  void filledBox(double x1, double y1, double x2, double y2, int outline, const Fill& interior);
  // A rectangle (corners in any order) painted with a fill and no outline, clipped to the
  // viewport: the pixels point plots of the fill's numbers would give, a row at a time.
  void fillRect(double x1, double y1, double x2, double y2, const Fill& fill);
  void circle(double cx, double cy, double radius, int number, const Fill& fill);

  // True when what the screen shows may have changed since the last call: the shown page was
  // written or another page shown, or the palette changed. The window composes a frame only then.
  bool takeScreenChange();

  // True while a window mapping is set; without one, world coordinates are pixels.
  bool mapped() const { return mapped_; }
  // Pixel coordinates of a world point (rounded), as the primitives use them.
  int mapX(double x) const {
    return detail::toPixel(mapped_ ? view_.x1 + (x - wx1_) * scaleX() : x);
  }
  int mapY(double y) const {
    return detail::toPixel(mapped_ ? view_.y1 + (y - wy1_) * scaleY() : y);
  }

 private:
  void plot(int x, int y, int number);  // clipped to the viewport
  bool inViewport(int x, int y) const;
  double scaleX() const;
  double scaleY() const;

  // Both pages start black. They come zeroed from calloc, so that a page's memory is touched
  // only when it is drawn on: a run that never shows the second page never pays for it.
  struct FreePages {
    void operator()(std::array<Page, 2>* pages) const { std::free(pages); }
  };
  std::unique_ptr<std::array<Page, 2>, FreePages> pages_;
  std::array<bool, 2> touched_{true, true};  // written since the last takeScreenChange()
  std::array<uint64_t, 2> revisions_{};
  bool lookChanged_ = true;  // shown page or palette changed since then
  int drawing_ = 0;
  int shown_ = 0;
  std::array<uint16_t, 16> palette_{};
  int background_ = 0;
  bool mapped_ = false;
  double wx1_ = 0, wy1_ = 0, wx2_ = kScreenWidth - 1, wy2_ = kScreenHeight - 1;
  PixelRect view_{0, 0, kScreenWidth - 1, kScreenHeight - 1};  // the viewport
};

}  // namespace vd
