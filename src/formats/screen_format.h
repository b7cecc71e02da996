#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "platform/dos/dos.h"

namespace vd {

// The screen image file (".p16"): one byte a pixel, the pixels of a region row by row, in
// 256-byte records of two 128-byte fields; no header.
namespace screen_format {

constexpr int kFieldBytes = kRecordBytes / 2;  // PLT and PLT1, which together are the record
constexpr int kByteLimit = 16;                 // a byte from here up is drawn as its 16th part
constexpr float kFirstX = 0, kLastX = 639, kFirstY = 0, kLastY = 399;  // the whole picture
constexpr float kMaxFirstX = 638, kMaxFirstY = 398;  // a region is at least 2 x 2 pixels
constexpr float kMinLast = 1;                        // least last column and last row

// The palette number a byte of the file draws: a byte of 16 or more (which the program never
// writes) gives its 16th part, 1 to 15.
constexpr uint8_t paletteNumberOfByte(uint8_t b) {
  return static_cast<uint8_t>(b >= kByteLimit ? b / kByteLimit : b);
}
// The palette numbers of `bytes` into `numbers`, which is as long.
void paletteNumbers(std::span<const uint8_t> bytes, std::span<uint8_t> numbers);

// Columns xf..xe and rows yf..ye, both ends included, lie on the screen and span at least 2 x 2.
constexpr bool regionValid(float xf, float xe, float yf, float ye) {
  return xf >= kFirstX && xf <= kMaxFirstX && xe >= kMinLast && xe <= kLastX && yf >= kFirstY &&
         yf <= kMaxFirstY && ye >= kMinLast && ye <= kLastY && xf < xe && yf < ye;
}

// A rectangle of whole pixels, both ends included.
struct Region {
  int x1 = 0, x2 = 639, y1 = 0, y2 = 399;
  int width() const { return x2 - x1 + 1; }
  int height() const { return y2 - y1 + 1; }
  bool valid() const {
    return regionValid(static_cast<float>(x1), static_cast<float>(x2), static_cast<float>(y1),
                       static_cast<float>(y2));
  }
};

// A save ends with the stream's last bytes, when they do not fill a record, written as a record
// whose two fields are bound as long as those bytes: the first takes up to 128 of them, the
// second the rest. The record's bytes after the fields keep what the record buffer held, the
// record written before (zeros when there is none).
struct LastFields {
  int first = 0;   // ST
  int second = 0;  // ST1
};
LastFields lastFields(size_t tailBytes);

// The bytes of a new screen image file holding `stream`, as a save writes them.
std::vector<uint8_t> fileBytes(std::span<const uint8_t> stream);

// Marks a pixel of a region that the file's stream does not reach.
constexpr uint8_t kUnreached = 16;

// The palette numbers a load draws into `region` from a file's bytes, row by row; kUnreached
// where the file ends first. A load draws the file's whole records: a short last record is read
// with zeros after the file's end.
std::vector<uint8_t> drawnNumbers(std::span<const uint8_t> fileBytes, const Region& region);

}  // namespace screen_format
}  // namespace vd
