#include "platform/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/error.h"

namespace vd {

namespace {

constexpr int kMaxNumber = 15;
constexpr int kMaxPaletteCode = 0xFFF;
constexpr int kPageCount = 2;
constexpr int kPixelsPerByte = 8;
constexpr int kTileRows = 8;
constexpr uint8_t kLeftmostBit = 0x80;
// One plane byte per plane: 8 neighbouring pixels of a row, or the pattern that paints them.
using PlaneBytes = std::array<uint8_t, kPlaneCount>;

// The rectangle with corners (x1, y1) and (x2, y2) in any order.
PixelRect ordered(int x1, int y1, int x2, int y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}
constexpr PixelRect kWholeScreen{0, 0, kScreenWidth - 1, kScreenHeight - 1};

[[noreturn]] void fail() { throw MachineError(err::kIllegalCall); }

void requireNumber(int number) {
  if (number < 0 || number > kMaxNumber) fail();
}

void requirePage(int n) {
  if (n < 0 || n >= kPageCount) fail();
}

void requireFill(const Fill& fill) {
  if (const int* number = std::get_if<int>(&fill)) requireNumber(*number);
}

bool onScreen(int x, int y) { return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight; }

int byteOffset(int x, int y) { return y * kRowBytes + x / kPixelsPerByte; }

uint8_t bitOf(int x) { return kLeftmostBit >> (x % kPixelsPerByte); }

int numberAt(const PlaneBytes& bytes, uint8_t bit) {
  int number = 0;
  for (int p = 0; p < kPlaneCount; ++p) {
    if (bytes[p] & bit) number |= 1 << p;
  }
  return number;
}

PlaneBytes solidBytes(int number) {
  PlaneBytes bytes{};
  for (int p = 0; p < kPlaneCount; ++p) bytes[p] = (number >> p) & 1 ? 0xFF : 0x00;
  return bytes;
}

PlaneBytes tileRowBytes(const TileString& tile, int row) {
  PlaneBytes bytes{};
  for (int p = 0; p < kPlaneCount; ++p) {
    const size_t at = static_cast<size_t>(row) * kPlaneCount + p;
    if (at < tile.size()) bytes[p] = static_cast<uint8_t>(tile[at]);
  }
  return bytes;
}

// The pattern that paints screen row y. Tiles are anchored to the screen: since plane bytes start
// at multiples of 8 pixels, a tile row's bytes go straight into the plane bytes.
PlaneBytes rowPattern(const Fill& fill, int y) {
  if (const auto* tile = std::get_if<TileString>(&fill)) return tileRowBytes(*tile, y % kTileRows);
  return solidBytes(std::get<int>(fill));
}

// Paints pixels x1..x2 (on the screen, x1 <= x2) of row y, whole bytes at a time where it can.
void writeRow(Page& page, int y, int x1, int x2, const PlaneBytes& pattern) {
  const int first = byteOffset(x1, y);
  const int last = byteOffset(x2, y);
  uint8_t firstMask = 0xFF >> (x1 % kPixelsPerByte);
  const uint8_t lastMask = static_cast<uint8_t>(0xFF << (kPixelsPerByte - 1 - x2 % kPixelsPerByte));
  if (first == last) firstMask &= lastMask;
  for (int p = 0; p < kPlaneCount; ++p) {
    auto& plane = page.plane[p];
    const auto put = [&](int at, uint8_t mask) {
      plane[at] = static_cast<uint8_t>((plane[at] & ~mask) | (pattern[p] & mask));
    };
    put(first, firstMask);
    if (last > first) {
      std::memset(&plane[first + 1], pattern[p], last - first - 1);
      put(last, lastMask);
    }
  }
}

void paintRow(Page& page, const PixelRect& clip, int y, int x1, int x2, const Fill& fill) {
  if (std::holds_alternative<std::monostate>(fill) || y < clip.y1 || y > clip.y2) return;
  x1 = std::max(x1, clip.x1);
  x2 = std::min(x2, clip.x2);
  if (x1 <= x2) writeRow(page, y, x1, x2, rowPattern(fill, y));
}

void paintRect(Page& page, const PixelRect& clip, int x1, int y1, int x2, int y2,
               const Fill& fill) {
  for (int y = std::max(y1, clip.y1); y <= std::min(y2, clip.y2); ++y) {
    paintRow(page, clip, y, x1, x2, fill);
  }
}

// Pixels y1..y2 of column x in one colour, clipped: one bit of a plane byte in each row.
void paintColumn(Page& page, const PixelRect& clip, int x, int y1, int y2, int number) {
  if (x < clip.x1 || x > clip.x2) return;
  y1 = std::max(y1, clip.y1);
  y2 = std::min(y2, clip.y2);
  const uint8_t bit = bitOf(x);
  for (int p = 0; p < kPlaneCount; ++p) {
    const bool set = (number >> p) & 1;
    for (int at = byteOffset(x, y1); at <= byteOffset(x, y2); at += kRowBytes) {
      uint8_t& b = page.plane[p][at];
      b = static_cast<uint8_t>(set ? b | bit : b & ~bit);
    }
  }
}

// The outline of a rectangle (x1 <= x2, y1 <= y2), corners included.
void paintFrame(Page& page, const PixelRect& clip, int x1, int y1, int x2, int y2, int number) {
  paintRow(page, clip, y1, x1, x2, number);
  paintRow(page, clip, y2, x1, x2, number);
  paintColumn(page, clip, x1, y1 + 1, y2 - 1, number);
  paintColumn(page, clip, x2, y1 + 1, y2 - 1, number);
}

// A disc of radius r pixels: the pixels with dx² + dy² < r(r + 1). Its border rows are those of
// the midpoint circle, and radius 0 is the centre pixel alone.
class Disc {
 public:
  explicit Disc(int r) : limit_(std::max<int64_t>(int64_t{r} * r + r - 1, 0)) {}

  // Row dy holds the pixels |dx| <= halfWidth(dy); -1 for a row outside the disc.
  int halfWidth(int dy) const {
    const int64_t room = limit_ - int64_t{dy} * dy;
    if (room < 0) return -1;
    auto w = static_cast<int64_t>(std::sqrt(static_cast<double>(room)));
    while (w * w > room) --w;
    while ((w + 1) * (w + 1) <= room) ++w;
    return static_cast<int>(w);
  }

  // Row dy's inside: the pixels whose four neighbours all lie in the disc. The rest of the disc
  // is the outline, so a fill never reaches beyond it.
  int innerHalfWidth(int dy) const {
    return std::min({halfWidth(dy) - 1, halfWidth(dy - 1), halfWidth(dy + 1)});
  }

 private:
  int64_t limit_;
};

}  // namespace

int Page::pixel(int x, int y) const {
  if (!onScreen(x, y)) return 0;
  const int at = byteOffset(x, y);
  return numberAt({plane[kBlue][at], plane[kRed][at], plane[kGreen][at], plane[kIntensity][at]},
                  bitOf(x));
}

void Page::setPixel(int x, int y, int number) {
  if (!onScreen(x, y)) return;
  // One bit in each plane: the hot path of point plots and screen loads.
  const int at = byteOffset(x, y);
  const uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
  for (int p = 0; p < kPlaneCount; ++p) {
    uint8_t& b = plane[p][at];
    b = static_cast<uint8_t>((number >> p) & 1 ? b | mask : b & ~mask);
  }
}

void Page::fill(int number) {
  const PlaneBytes bytes = solidBytes(number);
  for (int p = 0; p < kPlaneCount; ++p) std::memset(plane[p].data(), bytes[p], kPlaneBytes);
}

int tilePixel(const TileString& tile, int column, int row) {
  // The tile repeats every 8 pixels both ways, so left of or above its origin as well.
  const auto wrap = [](int v) { return (v % kTileRows + kTileRows) % kTileRows; };
  return numberAt(tileRowBytes(tile, wrap(row)), bitOf(wrap(column)));
}

const std::array<uint16_t, 16> Graphics::kStartPalette = {0x000, 0x00F, 0x0F0, 0x0FF, 0xF00, 0xF0F,
                                                          0xFF0, 0xFFF, 0x777, 0x00A, 0x0A0, 0x0AA,
                                                          0xA00, 0xA0A, 0xAA0, 0xAAA};

Graphics::Graphics()
    : pages_(static_cast<std::array<Page, 2>*>(std::calloc(1, sizeof(std::array<Page, 2>)))),
      palette_(kStartPalette) {
  if (!pages_) throw std::bad_alloc();
}

Page& Graphics::page(int n) {
  requirePage(n);
  touched_[n] = true;
  ++revisions_[n];
  return (*pages_)[n];
}

const Page& Graphics::page(int n) const {
  requirePage(n);
  return (*pages_)[n];
}

void Graphics::selectPages(int drawing, int shown) {
  requirePage(drawing);
  requirePage(shown);
  drawing_ = drawing;
  if (shown != shown_) lookChanged_ = true;
  shown_ = shown;
  resetWindow();
  view_ = kWholeScreen;
}

void Graphics::setPaletteEntry(int entry, int code) {
  if (entry < 0 || entry > kMaxNumber || code < 0 || code > kMaxPaletteCode) fail();
  palette_[entry] = static_cast<uint16_t>(code);
  lookChanged_ = true;
}

bool Graphics::takeScreenChange() {
  const bool changed = lookChanged_ || touched_[shown_];
  lookChanged_ = false;
  touched_ = {false, false};
  return changed;
}

void Graphics::setBackground(int number) {
  requireNumber(number);
  background_ = number;
}

void Graphics::startPaletteMode() {
  palette_ = kStartPalette;
  lookChanged_ = true;
}

void Graphics::clear() { drawing().fill(background_); }

void Graphics::window(double x1, double y1, double x2, double y2) {
  if (x1 == x2 || y1 == y2) fail();  // a flat world rectangle maps nowhere
  mapped_ = true;
  wx1_ = x1;
  wy1_ = y1;
  wx2_ = x2;
  wy2_ = y2;
}

void Graphics::resetWindow() { mapped_ = false; }

void Graphics::viewport(int x1, int y1, int x2, int y2, std::optional<int> area,
                        std::optional<int> border) {
  if (x1 < 0 || x1 >= x2 || x2 >= kScreenWidth || y1 < 0 || y1 >= y2 || y2 >= kScreenHeight) {
    fail();
  }
  if (area) requireNumber(*area);
  if (border) requireNumber(*border);
  view_ = {x1, y1, x2, y2};
  if (area) paintRect(drawing(), view_, x1, y1, x2, y2, *area);
  // The frame lies outside the viewport, so only the screen clips it.
  if (border) paintFrame(drawing(), kWholeScreen, x1 - 1, y1 - 1, x2 + 1, y2 + 1, *border);
}

void Graphics::pset(double x, double y, int number) {
  requireNumber(number);
  plot(mapX(x), mapY(y), number);
}

int Graphics::point(double x, double y) const {
  // Off the screen there is no pixel; such a point answers 0.
  return (*pages_)[drawing_].pixel(mapX(x), mapY(y));
}

void Graphics::box(double x1, double y1, double x2, double y2, int number) {
  requireNumber(number);
  const PixelRect r = ordered(mapX(x1), mapY(y1), mapX(x2), mapY(y2));
  paintFrame(drawing(), view_, r.x1, r.y1, r.x2, r.y2, number);
}

void Graphics::filledBox(double x1, double y1, double x2, double y2, int outline,
                         const Fill& interior) {
  requireNumber(outline);
  requireFill(interior);
  const PixelRect r = ordered(mapX(x1), mapY(y1), mapX(x2), mapY(y2));
  if (std::holds_alternative<std::monostate>(interior)) {
    paintRect(drawing(), view_, r.x1, r.y1, r.x2, r.y2, outline);
    return;
  }
  paintFrame(drawing(), view_, r.x1, r.y1, r.x2, r.y2, outline);
  paintRect(drawing(), view_, r.x1 + 1, r.y1 + 1, r.x2 - 1, r.y2 - 1, interior);
}

void Graphics::fillRect(double x1, double y1, double x2, double y2, const Fill& fill) {
  requireFill(fill);
  const PixelRect r = ordered(mapX(x1), mapY(y1), mapX(x2), mapY(y2));
  paintRect(drawing(), view_, r.x1, r.y1, r.x2, r.y2, fill);
}

void Graphics::circle(double cx, double cy, double radius, int number, const Fill& fill) {
  requireNumber(number);
  requireFill(fill);
  if (!(radius >= 0)) fail();
  const int x = mapX(cx);
  const int y = mapY(cy);
  const int r = detail::toPixel(radius * std::abs(scaleX()));
  const Disc disc(r);
  for (int row = std::max(y - r, view_.y1); row <= std::min(y + r, view_.y2); ++row) {
    const int w = disc.halfWidth(row - y);
    const int inner = disc.innerHalfWidth(row - y);
    if (inner < 0) {
      paintRow(drawing(), view_, row, x - w, x + w, number);
      continue;
    }
    paintRow(drawing(), view_, row, x - inner, x + inner, fill);
    paintRow(drawing(), view_, row, x - w, x - inner - 1, number);
    paintRow(drawing(), view_, row, x + inner + 1, x + w, number);
  }
}

void Graphics::plot(int x, int y, int number) {
  if (inViewport(x, y)) drawing().setPixel(x, y, number);
}

bool Graphics::inViewport(int x, int y) const {
  return x >= view_.x1 && x <= view_.x2 && y >= view_.y1 && y <= view_.y2;
}

double Graphics::scaleX() const { return mapped_ ? (view_.x2 - view_.x1) / (wx2_ - wx1_) : 1.0; }

double Graphics::scaleY() const { return mapped_ ? (view_.y2 - view_.y1) / (wy2_ - wy1_) : 1.0; }

}  // namespace vd
