/*
 * Writes a picture to a temporary file and commits it only once complete, so a failed write never
 * reaches the commit.
 */
#include "convert/png_output.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "convert/convert_error.h"
#include "convert/staged_file.h"
#include "host/png_writer.h"

namespace vd {

void writePicture(const std::filesystem::path& png, const IndexedImage& image) {
  StagedFile staged(png);
  // Cleared so that an error left by some earlier call is not reported as this one's.
  errno = 0;
  if (!writeColourMappedPng(staged.temporary(), image.width, image.height, image.index,
                            image.colours)) {
    const int error = errno != 0 ? errno : EIO;  // libpng keeps the failed write's errno
    failOn(png, std::string("cannot be written: ") + std::strerror(error));
  }
  staged.finish();
  staged.commit();
}

}  // namespace vd
