/*
 * Reads a PNG into 8-bit RGBA pixels through libpng's simplified interface. The signature and the
 * dimensions are checked before memory for the pixels is reserved, and the file and libpng's state
 * are released by their owners on each way out.
 */
#include "convert/png_reader.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "convert/convert_error.h"

namespace vd {
namespace {

constexpr int kChannels = 4;
constexpr size_t kSignatureBytes = 8;

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
struct ImageFreer {
  void operator()(png_image* image) const { png_image_free(image); }
};

}  // namespace

RgbaImage readPng(const std::filesystem::path& file) {
  std::unique_ptr<FILE, FileCloser> f(std::fopen(file.c_str(), "rb"));
  if (!f) failOn(file, std::string("cannot be read: ") + std::strerror(errno));
  png_byte signature[kSignatureBytes] = {};
  const size_t got = std::fread(signature, 1, kSignatureBytes, f.get());
  // A file shorter than the signature is refused here as well.
  if (got != kSignatureBytes || png_sig_cmp(signature, 0, kSignatureBytes) != 0)
    failOn(file, "not a PNG file");
  // libpng checks the signature itself and so has to start at the first byte.
  std::rewind(f.get());

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // Declared after `f`, so libpng's state is freed before the file is closed.
  std::unique_ptr<png_image, ImageFreer> owner(&image);
  if (!png_image_begin_read_from_stdio(&image, f.get()))
    failOn(file, std::string("not a readable PNG file (") + image.message + ")");
  if (image.width > kMaxReadWidth || image.height > kMaxReadHeight) {
    failOn(file, "is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                     " pixels, larger than the 640 x 400 screen");
  }
  // libpng converts other colour types and depths to this format, so callers see one layout.
  image.format = PNG_FORMAT_RGBA;
  RgbaImage out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba.resize(static_cast<size_t>(out.width) * out.height * kChannels);
  // A row stride of 0 means rows packed without gaps, which matches the buffer's size.
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr))
    failOn(file, std::string("damaged PNG file (") + image.message + ")");
  return out;
}

}  // namespace vd
