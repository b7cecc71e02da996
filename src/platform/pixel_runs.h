#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/graphics.h"

namespace vd {

// A run of neighbouring pixels of one row of a page as one palette number (0 to 15) a pixel,
// left to right. Whole plane bytes are handled 8 pixels or more at a time (see Packing), the
// pixels before and after them one by one. The run must lie on the screen.

// Palette numbers of pixels x .. x + out.size() - 1 of row y.
void readRun(const Page& page, int y, int x, std::span<uint8_t> out);
// Sets pixels x .. x + numbers.size() - 1 of row y to the palette numbers given (only their low
// four bits count), with the fastest packing the processor has.
void writeRun(Page& page, int y, int x, std::span<const uint8_t> numbers);

// How many pixels a step of writeRun packs into plane bytes: 8 in portable code, 16 with SSE2,
// 64 with AVX2. Each packing gives the same page.
enum class Packing { kEights, kSse2, kAvx2 };
constexpr Packing kPackings[] = {Packing::kEights, Packing::kSse2, Packing::kAvx2};
std::string_view packingName(Packing packing);
// Whether this processor (and this build) can run the packing.
bool canPack(Packing packing);
// As writeRun with the given packing, which canPack must allow.
void writeRun(Page& page, int y, int x, std::span<const uint8_t> numbers, Packing packing);

}  // namespace vd
