#pragma once
#include <cstdint>
#include <filesystem>
#include <span>

#include "host/composer.h"
#include "platform/graphics.h"

namespace vd {

// A composed frame as a 640 x 400 RGB PNG file. False if the file could not be written.
bool writePng(const std::filesystem::path& file, const Composer::Frame& frame);

// A picture of `width` x `height` pixels, each an index into `colours` (at most 256 of
// 0xAARRGGBB; alpha 0 is transparent), as a colour-mapped PNG file. False if the file could not
// be written.
bool writeColourMappedPng(const std::filesystem::path& file, int width, int height,
                          std::span<const uint8_t> indices, std::span<const uint32_t> colours);

// A graphics page as palette numbers: binary PGM (P5), 640 x 400, maxval 15. False if the file
// could not be written.
bool writePgm(const std::filesystem::path& file, const Page& page);

}  // namespace vd
