/*
 * Makes blank FAT12 floppy disks as bytes in memory. A caller looks a format up by its name and
 * passes it on with a container; the volume is first built as one flat run of sectors, then
 * returned as it is or wrapped with the headers that disklayout makes. Nothing here touches a
 * file, so storing the bytes is left to the caller.
 */
#include "platform/dos/disk_format.h"

#include <algorithm>
#include <array>

#include "platform/dos/boot_sector.h"
#include "platform/dos/little_endian.h"

namespace vd::diskformat {
namespace {

constexpr std::array<Format, 2> kFormats{{
    {"2hd", 1024, 8, 2, 77, 192, 2, 0xFE},
    {"1.44m", 512, 18, 2, 80, 224, 9, 0xF0},
}};

// Boot sector fields.
constexpr uint8_t kJump[] = {0xEB, 0x3C, 0x90};
constexpr std::string_view kMaker = "VELDRAN ";
using namespace bootsector;
constexpr size_t kMakerAt = 3, kSectorsPerTrack = 24, kHeads = 26, kExtendedMark = 38,
                 kLabelAt = 43, kSystemAt = 54, kSignatureAt = 510;
constexpr uint8_t kExtended = 0x29;
constexpr std::string_view kNoLabel = "NO NAME    ", kSystem = "FAT12   ";
constexpr uint8_t kSignature[] = {0x55, 0xAA};
constexpr uint32_t kFats = 2, kReserved = 1;

std::vector<uint8_t> blankRaw(const Format& f) {
  // 2hd gives 8 * 2 * 77 = 1232 sectors and 1.44m gives 18 * 2 * 80 = 2880, so both counts fit the
  // 16-bit total sectors field below.
  const uint32_t sectors = f.sectorsPerTrack * f.heads * f.cylinders;
  // The zero fill is what makes the disk empty: a zero table entry is a free cluster, and a zero
  // first byte ends the root directory.
  std::vector<uint8_t> raw(uint64_t{sectors} * f.sectorBytes, 0);
  std::copy(std::begin(kJump), std::end(kJump), raw.begin());
  std::copy(kMaker.begin(), kMaker.end(), raw.begin() + kMakerAt);
  le::put16(raw, kBytesPerSector, f.sectorBytes);
  raw[kSectorsPerCluster] = 1;
  le::put16(raw, kReservedSectors, kReserved);
  raw[kFatCount] = kFats;
  le::put16(raw, kRootEntries, f.rootEntries);
  le::put16(raw, kTotalSectors16, sectors);
  raw[kMedia] = f.media;
  le::put16(raw, kSectorsPerFat, f.fatSectors);
  le::put16(raw, kSectorsPerTrack, f.sectorsPerTrack);
  le::put16(raw, kHeads, f.heads);
  raw[kExtendedMark] = kExtended;
  std::copy(kNoLabel.begin(), kNoLabel.end(), raw.begin() + kLabelAt);
  std::copy(kSystem.begin(), kSystem.end(), raw.begin() + kSystemAt);
  std::copy(std::begin(kSignature), std::end(kSignature), raw.begin() + kSignatureAt);
  // Each table starts with the media byte and two reserved bytes of ones.
  for (uint32_t t = 0; t < kFats; ++t) {
    // The second table follows the first directly: for 2hd they start at bytes 1024 and (1 + 2) *
    // 1024 = 3072.
    const uint64_t at = uint64_t{kReserved + t * f.fatSectors} * f.sectorBytes;
    raw[at] = f.media;
    raw[at + 1] = raw[at + 2] = 0xFF;
  }
  return raw;
}

}  // namespace

std::optional<Format> named(std::string_view name) {
  for (const Format& f : kFormats) {
    if (f.name == name) return f;
  }
  return std::nullopt;
}

std::vector<uint8_t> blankImage(const Format& f, disklayout::Container container) {
  std::vector<uint8_t> raw = blankRaw(f);
  switch (container) {
    case disklayout::Container::kFdi: {
      std::vector<uint8_t> image =
          disklayout::fdiHeader(f.sectorBytes, f.sectorsPerTrack, f.heads, f.cylinders);
      image.insert(image.end(), raw.begin(), raw.end());
      return image;
    }
    case disklayout::Container::kD88:
      return disklayout::d88Image(raw, f.sectorBytes, f.sectorsPerTrack, f.heads, false);
    case disklayout::Container::kRaw:
      break;
  }
  return raw;
}

}  // namespace vd::diskformat
