#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/dos/disk_layout.h"

// Blank formatted floppy disks: the boot sector, empty tables and an empty root directory of the
// two formats PC-98 machines and today's emulators share.
namespace vd::diskformat {

struct Format {
  std::string_view name;
  uint32_t sectorBytes, sectorsPerTrack, heads, cylinders;
  uint32_t rootEntries, fatSectors;
  uint8_t media;
};

// 2HD: 1024-byte sectors, 8 a track, 2 sides, 77 cylinders (1 261 568 bytes); 1.44 MB: 512-byte
// sectors, 18 a track, 2 sides, 80 cylinders.
std::optional<Format> named(std::string_view name);

// The image file of a blank disk of `format` in `container`.
std::vector<uint8_t> blankImage(const Format& format, disklayout::Container container);

}  // namespace vd::diskformat
