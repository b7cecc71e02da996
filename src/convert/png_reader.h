#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "convert/input_file.h"

namespace vd {

// A picture read from a file: 8-bit red, green, blue, alpha a pixel, row by row.
struct RgbaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// The largest picture read: the screen.
constexpr int kMaxReadWidth = 640, kMaxReadHeight = 400;

// What libpng may hold at any time while it reads, beside the picture itself: its state, zlib's
// window, a few rows, the palette. An allocation past it fails the read.
constexpr size_t kPngWorkingBytes = 1024 * 1024;

// Reads a PNG file of any kind as other readers do: the samples as stored, without regard to
// gamma or colour tags (a palette entry comes back exactly), 16-bit samples by their high byte,
// a tRNS colour as transparent. Only the chunks the picture needs are read; all others are
// skipped unread, so a chunk's claimed length costs no memory. The size is checked from the
// header before any pixel is decoded: no PNG makes the read take more than the picture plus
// kPngWorkingBytes. Throws ConvertError naming the file.
RgbaImage readPng(InputFile& in);
RgbaImage readPng(const std::filesystem::path& file);

}  // namespace vd
