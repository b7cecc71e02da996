#pragma once
#include <cstdint>

namespace vd {

// What the painter and the converters agree on about a screen image file's contents.
namespace screen_format {

constexpr int kByteLimit = 16;  // a byte from here up is drawn as its 16th part
constexpr float kFirstX = 0, kLastX = 639, kFirstY = 0, kLastY = 399;  // the whole picture
constexpr float kMaxFirstX = 638, kMaxFirstY = 398;  // a region is at least 2 x 2 pixels
constexpr float kMinLast = 1;                        // least last column and last row

// The palette number a byte of the file draws: a byte of 16 or more (which the program never
// writes) gives its 16th part, 1 to 15.
constexpr uint8_t paletteNumberOfByte(uint8_t b) {
  return static_cast<uint8_t>(b >= kByteLimit ? b / kByteLimit : b);
}

// Columns xf..xe and rows yf..ye, both ends included, lie on the screen and span at least 2 x 2.
constexpr bool regionValid(float xf, float xe, float yf, float ye) {
  return xf >= kFirstX && xf <= kMaxFirstX && xe >= kMinLast && xe <= kLastX && yf >= kFirstY &&
         yf <= kMaxFirstY && ye >= kMinLast && ye <= kLastY && xf < xe && yf < ye;
}

}  // namespace screen_format
}  // namespace vd
