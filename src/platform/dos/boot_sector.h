#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

// Where a FAT boot sector keeps the volume's parameters (all little-endian), and the sector sizes
// a disk may have: what the file system reads, the formatter writes and the image readers check.
namespace vd::bootsector {

inline constexpr size_t kBytesPerSector = 11, kSectorsPerCluster = 13, kReservedSectors = 14,
                        kFatCount = 16, kRootEntries = 17, kTotalSectors16 = 19, kMedia = 21,
                        kSectorsPerFat = 22, kTotalSectors32 = 32;

inline constexpr uint32_t kMinSectorBytes = 128, kMaxSectorBytes = 4096;

constexpr bool validSectorBytes(uint64_t n) {
  return n >= kMinSectorBytes && n <= kMaxSectorBytes && std::has_single_bit(n);
}

}  // namespace vd::bootsector
