#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace vd {

// A picture read from a file: 8-bit red, green, blue, alpha a pixel, row by row.
struct RgbaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// The largest picture read: the screen.
constexpr int kMaxReadWidth = 640, kMaxReadHeight = 400;

// Reads a PNG file of any kind. Its size is checked from the header before any pixel is
// decoded, so a picture larger than the screen costs no memory. Throws ConvertError.
RgbaImage readPng(const std::filesystem::path& file);

}  // namespace vd
