#include "convert/picture_import.h"

#include <array>
#include <stdexcept>
#include <string>

#include "convert/convert_error.h"
#include "convert/palette_source.h"
#include "convert/reduce.h"
#include "platform/dos/dos.h"

namespace vd {
namespace {

constexpr int kChannels = 4;
constexpr int kAlpha = 3;
constexpr uint8_t kOpaqueAlpha = 255, kClearAlpha = 0;
constexpr uint32_t kColourMask = 0xFFFFFF;
constexpr int kNoNumber = -1;

// Pixels before a transparent end that can be left out of the file, or all of them.
size_t pixelsBeforeTransparentEnd(const RgbaImage& image) {
  const size_t all = image.rgba.size() / kChannels;
  size_t n = 0;
  while (n < all && image.rgba[n * kChannels + kAlpha] == kOpaqueAlpha) ++n;
  // The painter draws every byte of the last record, so only whole records can be left out.
  if (n == 0 || n == all || n % kRecordBytes != 0) return all;
  for (size_t i = n; i < all; ++i)
    if (image.rgba[i * kChannels + kAlpha] != kClearAlpha) return all;
  return n;
}

// The first `pixels` pixels, each see-through one put on `rgb` as its alpha says.
RgbaImage onBackground(const RgbaImage& image, size_t pixels, uint32_t rgb, size_t& changed) {
  RgbaImage out = image;
  out.rgba.resize(pixels * kChannels);
  const uint8_t back[3] = {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)};
  for (size_t i = 0; i < pixels; ++i) {
    uint8_t* p = &out.rgba[i * kChannels];
    const int a = p[kAlpha];
    if (a == kOpaqueAlpha) continue;
    ++changed;
    for (int k = 0; k < kAlpha; ++k)
      p[k] = static_cast<uint8_t>((p[k] * a + back[k] * (kOpaqueAlpha - a) + kOpaqueAlpha / 2) /
                                  kOpaqueAlpha);
    p[kAlpha] = kOpaqueAlpha;
  }
  return out;
}

std::vector<uint32_t> displayColours(const RgbaImage& image, size_t pixels) {
  std::vector<uint32_t> colour(pixels);
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* p = &image.rgba[i * kChannels];
    colour[i] =
        uint32_t{displayLevel(p[0])} << 16 | uint32_t{displayLevel(p[1])} << 8 | displayLevel(p[2]);
  }
  return colour;
}

std::array<uint8_t, 3> levelsOf(uint32_t rgb) {
  return {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
          static_cast<uint8_t>(rgb)};
}

// Palette numbers for the colours in the order they first appear, and the table that shows them.
struct Numbering {
  std::vector<int> numberOf;  // by position in `colours`
  // Starts as the default, so entries that no colour takes keep their default levels.
  PaletteModel::Table table = PaletteModel::kDefault;
};

Numbering numberColours(const std::vector<uint32_t>& colours) {
  Numbering n;
  n.numberOf.assign(colours.size(), kNoNumber);
  std::array<bool, PaletteModel::kEntries> taken{};
  // This pass has to finish before free numbers are given out, or a new colour could take the
  // entry that a later colour should keep.
  for (size_t c = 0; c < colours.size(); ++c) {
    for (int e = 0; e < PaletteModel::kEntries; ++e) {
      // displayColour sets the alpha bits, which the pixel colours here leave at zero, so they are
      // masked off.
      if (!taken[e] && (displayColour(PaletteModel::kDefault[e]) & kColourMask) == colours[c]) {
        n.numberOf[c] = e;
        taken[e] = true;
        break;
      }
    }
  }
  // There must be no more colours than palette entries, or `next` would run past the end of
  // `taken`.
  int next = 0;
  for (size_t c = 0; c < colours.size(); ++c) {
    if (n.numberOf[c] != kNoNumber) continue;
    while (taken[next]) ++next;
    n.numberOf[c] = next;
    taken[next] = true;
    n.table[next] = levelsOf(colours[c]);  // multiples of 17: each level is what is shown
  }
  return n;
}

}  // namespace

ImportedPicture importPicture(const RgbaImage& original, bool reduce, const Background& background,
                              const std::filesystem::path& file) {
  const size_t pixels =
      background.given ? original.rgba.size() / kChannels : pixelsBeforeTransparentEnd(original);
  ImportedPicture out;
  const RgbaImage image = onBackground(original, pixels, background.rgb, out.seeThrough);
  std::vector<uint32_t> colour = displayColours(image, pixels);

  constexpr size_t kDisplayColours = 1 << 12;
  // Index of each 12-bit colour in `distinct`, by its 4-bit guns.
  auto key = [](uint32_t rgb) {
    return (rgb >> 20 & 0xF) << 8 | (rgb >> 12 & 0xF) << 4 | (rgb >> 4 & 0xF);
  };
  std::vector<int> slot(kDisplayColours, kNoNumber);
  std::vector<uint32_t> distinct;
  auto collect = [&] {
    slot.assign(kDisplayColours, kNoNumber);
    distinct.clear();
    for (uint32_t c : colour) {
      int& s = slot[key(c)];
      if (s == kNoNumber) {
        s = static_cast<int>(distinct.size());
        distinct.push_back(c);
      }
    }
  };
  collect();
  if (distinct.size() > kMostColours) {
    if (!reduce) {
      failOn(file, "has " + std::to_string(distinct.size()) +
                       " colours at the display's 4 bits a gun, more than 16 (--reduce brings "
                       "them down)");
    }
    try {
      Reduction r = reduceColours(image, pixels, kMostColours);
      colour = std::move(r.colour);
      out.meanError = r.meanError;
    } catch (const std::runtime_error& e) {
      failOn(file, e.what());
    }
    collect();
  }
  const Numbering numbering = numberColours(distinct);
  out.stream.resize(pixels);
  for (size_t i = 0; i < pixels; ++i)
    out.stream[i] = static_cast<uint8_t>(numbering.numberOf[slot[key(colour[i])]]);
  out.palette = numbering.table;
  out.colours = static_cast<int>(distinct.size());
  return out;
}

}  // namespace vd
