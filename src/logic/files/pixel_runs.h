#pragma once
#include <cstdint>
#include <span>

#include "platform/graphics.h"

namespace vd {

// A run of neighbouring pixels of one row of a page as one byte per pixel, left to right: the
// form of the screen image file. Whole plane bytes are handled 8 pixels or more at a time (see
// Packing), the pixels before and after them one by one. The run must lie on the screen.

// Palette numbers of pixels x .. x + out.size() - 1 of row y.
void readRun(const Page& page, int y, int x, std::span<uint8_t> out);
// Sets pixels x .. x + bytes.size() - 1 of row y to the palette numbers that the screen image
// file's bytes give (screen_format::paletteNumberOfByte), in the same pass, with the fastest
// packing the processor has.
void writeRun(Page& page, int y, int x, std::span<const uint8_t> bytes);

// How many pixels a step of writeRun packs into plane bytes: 8 in portable code, 16 with SSE2,
// 64 with AVX2 or AVX-512, 128 (512 where the run has them) with AVX-512's byte permutes and
// GFNI. Each packing gives the same page.
enum class Packing { kEights, kSse2, kAvx2, kAvx512, kGfni };
Packing fastestPacking();
// As writeRun with the given packing, which must be no faster than fastestPacking().
void writeRun(Page& page, int y, int x, std::span<const uint8_t> bytes, Packing packing);

}  // namespace vd
