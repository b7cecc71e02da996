/*
 * Turns a pixel stream into whole records for saving, and a file's bytes into palette numbers for
 * drawing.
 */
#include "formats/screen_format.h"

#include <algorithm>
#include <cstring>

namespace vd::screen_format {

void paletteNumbers(std::span<const uint8_t> bytes, std::span<uint8_t> numbers) {
  std::transform(bytes.begin(), bytes.end(), numbers.begin(), paletteNumberOfByte);
}

// A tail of 200 bytes gives 128 and 72; one of 100 gives 100 and 0.
LastFields lastFields(size_t tailBytes) {
  const int first = static_cast<int>(std::min(tailBytes, size_t{kFieldBytes}));
  return {first, static_cast<int>(tailBytes) - first};
}

std::vector<uint8_t> fileBytes(std::span<const uint8_t> stream) {
  const size_t records = (stream.size() + kRecordBytes - 1) / kRecordBytes;
  std::vector<uint8_t> bytes(stream.begin(), stream.end());
  bytes.resize(records * kRecordBytes);
  const size_t tail = stream.size() % kRecordBytes;
  // A 300-byte stream makes two records with a tail of 44, so bytes 44-255 of the first are
  // repeated at 300-511. A lone record keeps the zeros from resize.
  if (tail != 0 && records > 1) {
    const LastFields fields = lastFields(tail);
    const size_t bound = static_cast<size_t>(fields.first + fields.second);
    const uint8_t* previous = bytes.data() + (records - 2) * kRecordBytes;
    std::memcpy(bytes.data() + (records - 1) * kRecordBytes + bound, previous + bound,
                kRecordBytes - bound);
  }
  return bytes;
}

std::vector<uint8_t> drawnNumbers(std::span<const uint8_t> fileBytes, const Region& region) {
  const size_t pixels = static_cast<size_t>(region.width()) * region.height();
  const size_t records = (fileBytes.size() + kRecordBytes - 1) / kRecordBytes;
  std::vector<uint8_t> numbers(pixels, kUnreached);
  const size_t fromFile = std::min(pixels, fileBytes.size());
  paletteNumbers(fileBytes.first(fromFile), std::span(numbers).first(fromFile));
  // With 1000 pixels and a 300-byte file, numbers 300-511 become 0 and 512-999 stay kUnreached.
  // Rounding up to records keeps the end from falling before the start.
  std::fill(numbers.begin() + static_cast<ptrdiff_t>(fromFile),
            numbers.begin() + static_cast<ptrdiff_t>(std::min(pixels, records * kRecordBytes)),
            uint8_t{0});
  return numbers;
}

}  // namespace vd::screen_format
