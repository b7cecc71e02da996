#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Where a floppy disk's sectors lie inside an image file: a raw image (the sectors one after the
// other), an FDI image (the same behind a header giving the geometry) or a D88 image (a track
// table, then each sector behind a header of its own; several disks may follow one another).
namespace vd::disklayout {

enum class Container { kRaw, kFdi, kD88 };

// Bytes `volumeOffset` .. + `bytes` of the disk, seen as its sectors in order, are file bytes
// `fileOffset` .. + `bytes`.
struct Extent {
  uint64_t volumeOffset;
  uint64_t fileOffset;
  uint64_t bytes;
};

struct Layout {
  Container container = Container::kRaw;
  std::vector<Extent> extents;  // in volume order, without gaps
  uint64_t volumeBytes = 0;
  bool writeProtected = false;  // a D88 disk's own flag
};

// Reads file bytes at an offset into a buffer; false when they are not all there.
using ReadBytes = std::function<bool(uint64_t offset, std::span<uint8_t> into)>;

struct Result {
  std::optional<Layout> layout;
  std::string problem;  // what is wrong, when there is no layout
};

// The layout of disk `disk` (1 the first; only a D88 image holds more than one) of an image file
// of `fileBytes` bytes. Every extent lies inside the file.
Result read(const ReadBytes& readBytes, uint64_t fileBytes, int disk);

const char* containerName(Container c);

// Headers for new images of the given geometry; the sectors follow them (FDI) or are spread over
// tracks (D88, see d88Image).
std::vector<uint8_t> fdiHeader(uint32_t sectorBytes, uint32_t sectorsPerTrack, uint32_t heads,
                               uint32_t cylinders);
// A whole D88 image of the raw sectors `raw` of the given geometry.
std::vector<uint8_t> d88Image(std::span<const uint8_t> raw, uint32_t sectorBytes,
                              uint32_t sectorsPerTrack, uint32_t heads, bool writeProtected);

}  // namespace vd::disklayout
