/*
 * Converts between the bytes of a screen image file and the stream of pixels it carries, counting
 * the file in whole records both ways. Reading pads a short last record with zeros and marks the
 * pixels beyond it; writing fills the unused end of the last record.
 */
#include "convert/screen_stream.h"

#include <algorithm>
#include <cstring>

#include "logic/files/screen_format.h"
#include "platform/dos/dos.h"

namespace vd {

bool Region::valid() const {
  return screen_format::regionValid(static_cast<float>(x1), static_cast<float>(x2),
                                    static_cast<float>(y1), static_cast<float>(y2));
}

std::vector<uint8_t> drawnNumbers(std::span<const uint8_t> fileBytes, const Region& region) {
  const size_t pixels = static_cast<size_t>(region.width()) * region.height();
  // Rounded up: 300 bytes make 2 records, so in a large enough region pixels 300 to 511 become 0
  // and those from 512 on stay kUnreached.
  const size_t records = (fileBytes.size() + kRecordBytes - 1) / kRecordBytes;
  const size_t stream = records * kRecordBytes;
  std::vector<uint8_t> numbers(pixels, kUnreached);
  const size_t fromFile = std::min(pixels, fileBytes.size());
  std::transform(fileBytes.begin(), fileBytes.begin() + static_cast<ptrdiff_t>(fromFile),
                 numbers.begin(), screen_format::paletteNumberOfByte);
  // The zeros that complete a short last record.
  std::fill(numbers.begin() + static_cast<ptrdiff_t>(fromFile),
            numbers.begin() + static_cast<ptrdiff_t>(std::min(pixels, stream)), uint8_t{0});
  return numbers;
}

std::vector<uint8_t> screenFileBytes(std::span<const uint8_t> stream) {
  constexpr size_t kRecord = kRecordBytes;
  const size_t records = (stream.size() + kRecord - 1) / kRecord;
  std::vector<uint8_t> bytes(stream.begin(), stream.end());
  // The added bytes are zero, which is what a lone short record keeps.
  bytes.resize(records * kRecord);
  const size_t last = stream.size() % kRecord;
  if (last != 0 && records > 1) {
    // For a 300-byte stream `last` is 44, and bytes 44 to 255 are copied to 300 to 511.
    uint8_t* previous = bytes.data() + (records - 2) * kRecord;
    std::memcpy(previous + kRecord + last, previous + last, kRecord - last);
  }
  return bytes;
}

}  // namespace vd
