/*
 * Writes pictures to disk, as PNG through libpng's simplified API and as PGM by hand. The PNG
 * functions prepare pixels and a colour table, then pass them to writeImage for the common fields
 * and the writing itself. writePng prefers an indexed picture and falls back to writeRgb when
 * there are too many colours. Failure to write comes back as false.
 */
#include "host/png_writer.h"

#include <png.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace vd {

namespace {
constexpr int kChannels = 3;
constexpr size_t kMaxPaletteColours = 256;

// Every PNG the program writes (screenshots, exports): fast deflate and no row filters, since a
// flat picture compresses well without them.
bool writeImage(const std::filesystem::path& file, png_image& image, int width, int height,
                const void* pixels, int rowStride, const void* colormap) {
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.flags |= PNG_IMAGE_FLAG_FAST;
  const bool ok =
      png_image_write_to_file(&image, file.c_str(), 0, pixels, rowStride, colormap) != 0;
  png_image_free(&image);
  return ok;
}

bool writeRgb(const std::filesystem::path& file, const Composer::Frame& frame) {
  std::vector<uint8_t> rgb(frame.size() * kChannels);
  for (size_t i = 0; i < frame.size(); ++i) {
    // Red, green and blue lie in the low 24 bits, so 0x123456 gives the bytes 12 34 56. The top
    // byte is dropped.
    rgb[kChannels * i] = static_cast<uint8_t>(frame[i] >> 16);
    rgb[kChannels * i + 1] = static_cast<uint8_t>(frame[i] >> 8);
    rgb[kChannels * i + 2] = static_cast<uint8_t>(frame[i]);
  }
  png_image image{};
  image.format = PNG_FORMAT_RGB;
  return writeImage(file, image, kScreenWidth, kScreenHeight, rgb.data(), kScreenWidth * kChannels,
                    nullptr);
}
}  // namespace

// The screen shows few colours at a time: the file is indexed, with a palette of the colours
// present (libpng packs 16 or fewer to 4 bits a pixel).
bool writePng(const std::filesystem::path& file, const Composer::Frame& frame) {
  std::vector<uint32_t> colours;
  std::vector<uint8_t> index(frame.size());
  // The complement differs from the first pixel, so the first pass is sure to enter its colour in
  // the table.
  uint32_t last = ~frame[0];
  uint8_t lastIndex = 0;
  for (size_t i = 0; i < frame.size(); ++i) {
    // A run of equal pixels reuses lastIndex and skips the search.
    if (frame[i] != last) {
      const auto at = std::find(colours.begin(), colours.end(), frame[i]);
      if (at == colours.end()) {
        // A 257th colour would not fit a one-byte index, so the indexed work is dropped and the
        // whole frame goes out as RGB.
        if (colours.size() == kMaxPaletteColours) return writeRgb(file, frame);
        colours.push_back(frame[i]);
      }
      last = frame[i];
      // Searched afresh because push_back may have invalidated `at`.
      lastIndex =
          static_cast<uint8_t>(std::find(colours.begin(), colours.end(), last) - colours.begin());
    }
    index[i] = lastIndex;
  }
  std::vector<uint8_t> colormap;
  for (uint32_t c : colours) {
    colormap.push_back(static_cast<uint8_t>(c >> 16));
    colormap.push_back(static_cast<uint8_t>(c >> 8));
    colormap.push_back(static_cast<uint8_t>(c));
  }
  png_image image{};
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(colours.size());
  return writeImage(file, image, kScreenWidth, kScreenHeight, index.data(), kScreenWidth,
                    colormap.data());
}

// Here the top byte of a colour is its alpha and goes last: 0x80FF0000 becomes FF 00 00 80, a
// half-transparent red. The caller supplies width * height indices, each below colours.size().
bool writeColourMappedPng(const std::filesystem::path& file, int width, int height,
                          std::span<const uint8_t> indices, std::span<const uint32_t> colours) {
  constexpr int kChannels = 4;
  std::vector<uint8_t> rgba(colours.size() * kChannels);
  for (size_t i = 0; i < colours.size(); ++i) {
    rgba[kChannels * i] = static_cast<uint8_t>(colours[i] >> 16);
    rgba[kChannels * i + 1] = static_cast<uint8_t>(colours[i] >> 8);
    rgba[kChannels * i + 2] = static_cast<uint8_t>(colours[i]);
    rgba[kChannels * i + 3] = static_cast<uint8_t>(colours[i] >> 24);
  }
  png_image image{};
  image.format = PNG_FORMAT_RGBA_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(colours.size());
  return writeImage(file, image, width, height, indices.data(), width, rgba.data());
}

// Stores palette numbers, not shades, one byte a pixel, so a value in the file can be compared
// directly with that of an expect pixel command.
bool writePgm(const std::filesystem::path& file, const Page& page) {
  constexpr int kMaxval = 15;
  std::vector<char> numbers(kScreenWidth * kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      numbers[y * kScreenWidth + x] = static_cast<char>(page.pixel(x, y));
    }
  }
  std::ofstream out(file, std::ios::binary);
  out << "P5\n" << kScreenWidth << ' ' << kScreenHeight << '\n' << kMaxval << '\n';
  out.write(numbers.data(), static_cast<std::streamsize>(numbers.size()));
  // Closing flushes what is still buffered, so a write that fails only then, as on a full disk,
  // shows in the result. A file that could not be opened also gives false.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace vd
