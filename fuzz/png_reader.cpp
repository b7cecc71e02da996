// The converters' PNG reader on arbitrary file contents. A read either fails with a message or
// gives a picture of the screen's size at most, 4 bytes a pixel; libFuzzer's memory limits catch
// a read that allocates more than a picture and the reader's working memory.
#include "convert/png_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "convert/convert_error.h"
#include "fuzz_check.h"
#include "memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One file, rewritten for every input.
  static vd::fuzz::MemoryFile file("png");
  FUZZ_CHECK(file.hold(data, size));
  const std::string path = file.path();
  try {
    const vd::RgbaImage image = vd::readPng(path);
    FUZZ_CHECK(image.width >= 1 && image.width <= vd::kMaxReadWidth);
    FUZZ_CHECK(image.height >= 1 && image.height <= vd::kMaxReadHeight);
    FUZZ_CHECK(image.rgba.size() == static_cast<size_t>(image.width) * image.height * 4);
  } catch (const vd::ConvertError& e) {
    FUZZ_CHECK(std::string(e.what()).starts_with(path + ": "));
  }
  return 0;
}
