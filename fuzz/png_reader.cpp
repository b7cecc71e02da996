// The converters' PNG reader on arbitrary file contents. A read either fails with a message or
// gives a picture of the screen's size at most, 4 bytes a pixel; libFuzzer's memory limits catch
// a read that allocates more than a picture and the reader's working memory.
#include "convert/png_reader.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "convert/convert_error.h"
#include "fuzz_check.h"

namespace {

// One file in memory, rewritten for every input and opened by name as any input is.
int memoryFile() {
  static const int fd = memfd_create("png", MFD_CLOEXEC);
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = memoryFile();
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(ftruncate(fd, 0) == 0);
  FUZZ_CHECK(pwrite(fd, data, size, 0) == static_cast<ssize_t>(size));
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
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
