#pragma once
#include <filesystem>

#include "convert/indexed_image.h"

namespace vd {

// Writes the picture as a PNG file through a temporary file beside it; throws ConvertError.
void writePicture(const std::filesystem::path& png, const IndexedImage& image);

}  // namespace vd
