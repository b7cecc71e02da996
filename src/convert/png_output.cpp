/*
 * Writes the PNG to a temporary file and commits it only after the writer reports success; a
 * failure names the final file.
 */
#include "convert/png_output.h"

#include "convert/convert_error.h"
#include "convert/staged_file.h"
#include "host/png_writer.h"

namespace vd {

void writePicture(const std::filesystem::path& png, const IndexedImage& image) {
  StagedFile staged(png);
  if (!writeColourMappedPng(staged.temporary(), image.width, image.height, image.index,
                            image.colours)) {
    failOn(png, "cannot be written");
  }
  staged.commit();
}

}  // namespace vd
