#pragma once
#include <filesystem>

#include "host/composer.h"
#include "platform/graphics.h"

namespace vd {

// A composed frame as a 640 x 400 RGB PNG file. False if the file could not be written.
bool writePng(const std::filesystem::path& file, const Composer::Frame& frame);

// A graphics page as palette numbers: binary PGM (P5), 640 x 400, maxval 15. False if the file
// could not be written.
bool writePgm(const std::filesystem::path& file, const Page& page);

}  // namespace vd
