/*
 * Builds an opaque copy of the picture rounded to the display's levels, has libimagequant choose a
 * palette and a dithered index for each pixel of that copy, then turns the indices back into
 * colours and measures how far they are from the caller's picture. The library's handles sit in
 * unique_ptrs whose deleters call imageQuant() again, so an exception at a later step still frees
 * what was made earlier.
 */
#include "convert/reduce.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "convert/imagequant_library.h"

namespace vd {
namespace {

constexpr int kChannels = 4;
constexpr int kAlpha = 3;
constexpr uint8_t kOpaqueAlpha = 255;
constexpr int kIgnoredBits = 4;      // the display keeps 4 of a gun's 8 bits
constexpr float kDithering = 1.0f;   // Floyd-Steinberg, as pngquant does
constexpr double kDefaultGamma = 0;  // sRGB

struct AttrFree {
  void operator()(liq_attr* a) const { imageQuant().attrDestroy(a); }
};
struct ImageFree {
  void operator()(liq_image* i) const { imageQuant().imageDestroy(i); }
};
struct ResultFree {
  void operator()(liq_result* r) const { imageQuant().resultDestroy(r); }
};

void check(liq_error e) {
  if (e != LIQ_OK) throw std::runtime_error("libimagequant failed (" + std::to_string(e) + ")");
}

}  // namespace

Reduction reduceColours(const RgbaImage& image, size_t pixels, int colours) {
  const size_t all = static_cast<size_t>(image.width) * image.height;
  // The display's colours, opaque; pixels after `pixels` (left out of the picture) repeat the
  // pixel above them so that they do not pull the palette anywhere.
  std::vector<uint8_t> rgba(all * kChannels);
  for (size_t i = 0; i < all; ++i) {
    // With width 4 and `pixels` 6, pixel 6 copies pixel 2 and pixel 7 copies pixel 3. A filler
    // pixel in the first row has nothing above it and takes pixel 0.
    const size_t from =
        i < pixels ? i : (i >= static_cast<size_t>(image.width) ? i - image.width : 0);
    const uint8_t* src = i < pixels ? &image.rgba[from * kChannels] : &rgba[from * kChannels];
    for (int c = 0; c < kAlpha; ++c)
      rgba[i * kChannels + c] = i < pixels ? displayLevel(src[c]) : src[c];
    rgba[i * kChannels + kAlpha] = kOpaqueAlpha;
  }
  const ImageQuantLibrary& liq = imageQuant();
  std::unique_ptr<liq_attr, AttrFree> attr(liq.attrCreate());
  if (!attr) throw std::runtime_error("libimagequant could not start");
  check(liq.setMaxColors(attr.get(), colours));
  check(liq.setMinPosterization(attr.get(), kIgnoredBits));
  // libimagequant reads the caller's buffer in place, so `rgba` must stay alive and unchanged as
  // long as `input`; being declared first, it is destroyed after it.
  std::unique_ptr<liq_image, ImageFree> input(
      liq.imageCreateRgba(attr.get(), rgba.data(), image.width, image.height, kDefaultGamma));
  if (!input) throw std::runtime_error("libimagequant could not take the picture");
  liq_result* raw = nullptr;
  check(liq.imageQuantize(input.get(), attr.get(), &raw));
  std::unique_ptr<liq_result, ResultFree> result(raw);
  check(liq.setDitheringLevel(result.get(), kDithering));
  std::vector<uint8_t> index(all);
  check(liq.writeRemappedImage(result.get(), input.get(), index.data(), index.size()));
  const liq_palette* palette = liq.getPalette(result.get());

  Reduction r;
  r.colour.resize(pixels);
  double error = 0;
  for (size_t i = 0; i < pixels; ++i) {
    const liq_color& c = palette->entries[index[i]];
    // Rounding here keeps the result to 4 bits a gun whatever the palette holds: 130 gives (130 +
    // 8) / 17 * 17 = 136.
    const uint8_t gun[kAlpha] = {displayLevel(c.r), displayLevel(c.g), displayLevel(c.b)};
    r.colour[i] = uint32_t{gun[0]} << 16 | uint32_t{gun[1]} << 8 | gun[2];
    // The comparison is with the unrounded picture, so the error includes the rounding to the
    // display's levels as well as the loss of colours.
    for (int k = 0; k < kAlpha; ++k)
      error += std::abs(int{gun[k]} - int{image.rgba[i * kChannels + k]});
  }
  r.meanError = pixels == 0 ? 0 : error / (static_cast<double>(pixels) * kAlpha);
  return r;
}

}  // namespace vd
