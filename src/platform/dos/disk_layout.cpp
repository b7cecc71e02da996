/*
 * Maps the sectors of a floppy disk to byte ranges of its image file, and builds the headers for
 * new images. Reading fetches the start of the file and tries the FDI test, then the D88 test, and
 * takes what passes neither as a raw image. FDI and raw disks become a single extent, while a D88
 * disk gets one extent per sector, gathered track by track in the order of the sector numbers.
 * Problems come back as text in the Result, with no layout beside them.
 */
#include "platform/dos/disk_layout.h"

#include <algorithm>
#include <array>

#include "platform/dos/boot_sector.h"
#include "platform/dos/little_endian.h"

namespace vd::disklayout {
namespace {

// FDI header: eight little-endian 32-bit words.
constexpr uint64_t kFdiReservedWord = 0, kFdiTypeWord = 4, kFdiHeaderSizeWord = 8,
                   kFdiDataSizeWord = 12, kFdiSectorBytesWord = 16, kFdiSectorsWord = 20,
                   kFdiHeadsWord = 24, kFdiCylindersWord = 28;
constexpr uint64_t kFdiFieldsBytes = 32;
constexpr uint32_t kFdiHeaderBytes = 4096;
constexpr uint32_t kFdiType2hd = 0x90, kFdiType144 = 0x30;
constexpr uint32_t kMaxCylinders = 100, kMaxHeads = 2, kMaxSectorsPerTrack = 64;

// D88 disk header and sector header.
constexpr uint64_t kD88WriteProtect = 0x1A, kD88Media = 0x1B, kD88DiskSize = 0x1C,
                   kD88TrackTable = 0x20;
constexpr uint64_t kD88HeaderBytes = 0x2B0;
constexpr uint64_t kD88ShortHeaderBytes = 0x2A0;  // older images have 160 tracks
constexpr int kD88MaxTracks = 164;
constexpr uint8_t kD88Protected = 0x10;
constexpr uint8_t kD88Media2hd = 0x20;
constexpr std::array<uint8_t, 5> kD88Medias = {0x00, 0x10, 0x20, 0x30, 0x40};
constexpr uint64_t kD88SectorHeaderBytes = 16;
constexpr uint64_t kD88Cylinder = 0, kD88Head = 1, kD88SectorId = 2, kD88SizeCode = 3,
                   kD88SectorCount = 4, kD88DataSize = 14;

using bootsector::kMinSectorBytes;
using bootsector::validSectorBytes;
constexpr uint8_t kMaxSizeCode = 5;  // 128 << 5 = 4096

Result failed(std::string problem) { return {std::nullopt, std::move(problem)}; }

Result single(Container c, uint64_t fileOffset, uint64_t bytes) {
  Layout layout;
  layout.container = c;
  layout.extents.push_back({0, fileOffset, bytes});
  layout.volumeBytes = bytes;
  return {std::move(layout), {}};
}

// An FDI header: a zero first word, then a geometry whose sectors fill the stated data size.
bool looksLikeFdi(std::span<const uint8_t> h) {
  if (le::get32(h, kFdiReservedWord) != 0) return false;
  const uint32_t headerBytes = le::get32(h, kFdiHeaderSizeWord);
  // Held in 64 bits so the product below cannot wrap before it is compared. A 2HD disk passes with
  // 1024 * 8 * 2 * 77 = 1261568.
  const uint64_t sectorBytes = le::get32(h, kFdiSectorBytesWord),
                 sectors = le::get32(h, kFdiSectorsWord), heads = le::get32(h, kFdiHeadsWord),
                 cylinders = le::get32(h, kFdiCylindersWord);
  return headerBytes >= kFdiFieldsBytes && validSectorBytes(sectorBytes) && sectors >= 1 &&
         sectors <= kMaxSectorsPerTrack && heads >= 1 && heads <= kMaxHeads && cylinders >= 1 &&
         cylinders <= kMaxCylinders &&
         le::get32(h, kFdiDataSizeWord) == sectorBytes * sectors * heads * cylinders;
}

Result readFdi(std::span<const uint8_t> h, uint64_t fileBytes) {
  const uint64_t headerBytes = le::get32(h, kFdiHeaderSizeWord);
  const uint64_t dataBytes = le::get32(h, kFdiDataSizeWord);
  // A file longer than this is accepted and its tail is ignored. Both terms come from 32 bits, so
  // the 64-bit sum cannot wrap.
  if (headerBytes + dataBytes > fileBytes) {
    return failed("FDI image is truncated: its header gives " +
                  std::to_string(headerBytes + dataBytes) + " bytes, the file has " +
                  std::to_string(fileBytes));
  }
  return single(Container::kFdi, headerBytes, dataBytes);
}

// A D88 header: a known media byte and protect flag, a disk size inside the file, and a track
// table whose offsets lie inside the disk.
bool looksLikeD88(std::span<const uint8_t> h, uint64_t fileBytes) {
  const uint8_t protect = h[kD88WriteProtect];
  if (protect != 0 && protect != kD88Protected) return false;
  if (std::find(kD88Medias.begin(), kD88Medias.end(), h[kD88Media]) == kD88Medias.end()) {
    return false;
  }
  const uint64_t size = le::get32(h, kD88DiskSize);
  if (size < kD88ShortHeaderBytes || size > fileBytes) return false;
  const uint32_t first = le::get32(h, kD88TrackTable);
  // Zero means track 0 is not formatted, which readD88 reports later as an unformatted disk.
  // Otherwise the first track follows the table, so its offset must leave room for at least one
  // entry (0x24) and at most all 164 (0x2B0).
  return first == 0 || (first >= kD88TrackTable + 4 && first <= kD88HeaderBytes && first < size);
}

// The sectors of one track, ordered by their id, as extents appended to `layout`.
std::string readTrack(const ReadBytes& readBytes, uint64_t diskStart, uint64_t diskEnd,
                      uint64_t trackStart, int track, uint64_t& sectorBytes, Layout& layout) {
  const std::string where = "D88 track " + std::to_string(track);
  struct Sector {
    uint8_t id;
    uint64_t fileOffset;
  };
  std::vector<Sector> sectors;
  uint64_t at = diskStart + trackStart;
  // One pass is assumed until the first sector header gives the track's real count.
  uint64_t count = 1;
  for (uint64_t i = 0; i < count; ++i) {
    std::array<uint8_t, kD88SectorHeaderBytes> header{};
    // The bound is the end of this disk, not of the file, so a track cannot run on into the next
    // disk's bytes.
    if (at + header.size() > diskEnd || !readBytes(at, header)) {
      return where + " has a sector outside the disk";
    }
    if (i == 0) {
      count = le::get16(header, kD88SectorCount);
      if (count == 0 || count > kMaxSectorsPerTrack) return where + " has no sectors or too many";
    }
    const uint64_t size = le::get16(header, kD88DataSize);
    // The size code is bounded before it is used as a shift. It must agree with the data size:
    // code 3 gives 128 << 3 = 1024.
    if (!validSectorBytes(size) || header[kD88SizeCode] > kMaxSizeCode ||
        (kMinSectorBytes << header[kD88SizeCode]) != size) {
      return where + " has a sector of a size no FAT disk has";
    }
    // The caller's value is 0 until the first sector of the disk sets it; later sectors on any
    // track must then match.
    if (sectorBytes == 0) sectorBytes = size;
    if (size != sectorBytes) return where + " has sectors of another size than the first track";
    at += header.size();
    if (at + size > diskEnd) return where + " has a sector running past the end of the disk";
    sectors.push_back({header[kD88SectorId], at});
    at += size;
  }
  // Sectors may be stored interleaved, so file order 1, 5, 2, 6 becomes volume order 1, 2, 5, 6.
  // Sorting also puts equal numbers side by side for the check that follows.
  std::sort(sectors.begin(), sectors.end(),
            [](const Sector& a, const Sector& b) { return a.id < b.id; });
  for (size_t i = 1; i < sectors.size(); ++i) {
    if (sectors[i].id == sectors[i - 1].id) return where + " has two sectors of one number";
  }
  for (const Sector& s : sectors) {
    // Each extent starts at the volume size so far, which keeps the extents ascending and without
    // gaps, as the search in DiskImage::covering needs.
    layout.extents.push_back({layout.volumeBytes, s.fileOffset, sectorBytes});
    layout.volumeBytes += sectorBytes;
  }
  return {};
}

// Whether two sectors, each with the header before it, share file bytes: a track listed twice or
// a track table pointing into another track.
bool sectorsOverlap(const std::vector<Extent>& extents) {
  std::vector<std::pair<uint64_t, uint64_t>> spans;  // file bytes from .. to
  spans.reserve(extents.size());
  for (const Extent& x : extents) {
    spans.emplace_back(x.fileOffset - kD88SectorHeaderBytes, x.fileOffset + x.bytes);
  }
  std::sort(spans.begin(), spans.end());
  // After sorting by start, an overlap shows up between two neighbours. Spans that merely touch
  // are fine, as sectors stored back to back do.
  for (size_t i = 1; i < spans.size(); ++i) {
    if (spans[i].first < spans[i - 1].second) return true;
  }
  return false;
}

Result readD88(const ReadBytes& readBytes, uint64_t fileBytes, int disk) {
  uint64_t start = 0;
  std::array<uint8_t, kD88HeaderBytes> h{};
  // Each disk starts where the one before ends. A header is checked before its size is used, and
  // that size is at least 0x2A0, so start moves forward on every pass and the walk ends at the
  // latest when the file does.
  for (int d = 1;; ++d) {
    if (start + h.size() > fileBytes || !readBytes(start, h)) {
      return failed("the D88 image holds " + std::to_string(d - 1) + " disk(s), not " +
                    std::to_string(disk));
    }
    if (!looksLikeD88(h, fileBytes - start)) {
      return failed("disk " + std::to_string(d) + " of the D88 image has a damaged header");
    }
    if (d == disk) break;
    start += le::get32(h, kD88DiskSize);
  }
  const uint64_t end = start + le::get32(h, kD88DiskSize);
  Layout layout;
  layout.container = Container::kD88;
  layout.writeProtected = h[kD88WriteProtect] == kD88Protected;
  const uint32_t first = le::get32(h, kD88TrackTable);
  // The table's length follows from the first track's offset: 0x2B0 gives (688 - 32) / 4 = 164
  // tracks, 0x2A0 gives 160.
  const int tracks =
      first == 0 ? kD88MaxTracks : std::min<int>(kD88MaxTracks, (first - kD88TrackTable) / 4);
  uint64_t sectorBytes = 0;
  for (int t = 0; t < tracks; ++t) {
    const uint32_t offset = le::get32(h, kD88TrackTable + 4 * static_cast<uint64_t>(t));
    if (offset == 0) break;  // unformatted from here on
    if (offset < kD88TrackTable + 4 * static_cast<uint64_t>(tracks) || start + offset >= end) {
      return failed("D88 track " + std::to_string(t) + " points outside the disk");
    }
    const std::string problem = readTrack(readBytes, start, end, offset, t, sectorBytes, layout);
    if (!problem.empty()) return failed(problem);
  }
  if (layout.extents.empty()) return failed("the D88 disk is not formatted");
  if (sectorsOverlap(layout.extents)) {
    return failed("D88 tracks share sectors: a write to one would change another");
  }
  return {std::move(layout), {}};
}

}  // namespace

const char* containerName(Container c) {
  switch (c) {
    case Container::kFdi:
      return "FDI";
    case Container::kD88:
      return "D88";
    case Container::kRaw:
      break;
  }
  return "raw";
}

Result read(const ReadBytes& readBytes, uint64_t fileBytes, int disk) {
  std::array<uint8_t, kD88HeaderBytes> h{};
  // A file shorter than 0x2B0 bytes is tested for neither header and ends up as raw.
  const bool whole = fileBytes >= h.size() && readBytes(0, h);
  // An FDI header's geometry must fill its data size, a stricter test than a D88 header's.
  if (whole && looksLikeFdi(h)) {
    if (disk != 1) return failed("only a D88 image holds more than one disk");
    return readFdi(h, fileBytes);
  }
  if (whole && looksLikeD88(h, fileBytes)) return readD88(readBytes, fileBytes, disk);
  if (disk != 1) return failed("only a D88 image holds more than one disk");
  if (fileBytes == 0) return failed("the file is empty");
  return single(Container::kRaw, 0, fileBytes);
}

std::vector<uint8_t> fdiHeader(uint32_t sectorBytes, uint32_t sectorsPerTrack, uint32_t heads,
                               uint32_t cylinders) {
  // The reserved first word stays 0, which looksLikeFdi requires when the image is read back.
  std::vector<uint8_t> h(kFdiHeaderBytes, 0);
  le::put32(h, kFdiTypeWord, sectorBytes == 1024 ? kFdiType2hd : kFdiType144);
  le::put32(h, kFdiHeaderSizeWord, kFdiHeaderBytes);
  le::put32(h, kFdiDataSizeWord, sectorBytes * sectorsPerTrack * heads * cylinders);
  le::put32(h, kFdiSectorBytesWord, sectorBytes);
  le::put32(h, kFdiSectorsWord, sectorsPerTrack);
  le::put32(h, kFdiHeadsWord, heads);
  le::put32(h, kFdiCylindersWord, cylinders);
  return h;
}

std::vector<uint8_t> d88Image(std::span<const uint8_t> raw, uint32_t sectorBytes,
                              uint32_t sectorsPerTrack, uint32_t heads, bool writeProtected) {
  const uint64_t trackBytes = uint64_t{sectorBytes} * sectorsPerTrack;
  // Rounds down, so bytes after the last whole track are left out. A 2HD disk has 77 * 2 = 154
  // tracks.
  const uint64_t tracks = raw.size() / trackBytes;
  std::vector<uint8_t> image(kD88HeaderBytes, 0);
  image[kD88WriteProtect] = writeProtected ? kD88Protected : 0;
  image[kD88Media] = kD88Media2hd;
  uint8_t sizeCode = 0;
  while ((kMinSectorBytes << sizeCode) < sectorBytes) ++sizeCode;
  for (uint64_t t = 0; t < tracks && t < kD88MaxTracks; ++t) {
    // The image so far ends where this track begins: 688 for track 0, then 688 + 8 * (16 + 1024) =
    // 9008 for track 1 of a 2HD disk. Entries past the last track stay 0, where readD88 stops.
    le::put32(image, kD88TrackTable + 4 * t, static_cast<uint32_t>(image.size()));
    for (uint32_t s = 0; s < sectorsPerTrack; ++s) {
      std::vector<uint8_t> header(kD88SectorHeaderBytes, 0);
      header[kD88Cylinder] = static_cast<uint8_t>(t / heads);
      header[kD88Head] = static_cast<uint8_t>(t % heads);
      header[kD88SectorId] = static_cast<uint8_t>(s + 1);
      header[kD88SizeCode] = sizeCode;
      le::put16(header, kD88SectorCount, sectorsPerTrack);
      le::put16(header, kD88DataSize, sectorBytes);
      image.insert(image.end(), header.begin(), header.end());
      const auto sector = raw.subspan(t * trackBytes + uint64_t{s} * sectorBytes, sectorBytes);
      image.insert(image.end(), sector.begin(), sector.end());
    }
  }
  // Known only now that the tracks are in; readD88 uses it to find the end of the disk and the
  // start of the next.
  le::put32(image, kD88DiskSize, static_cast<uint32_t>(image.size()));
  return image;
}

}  // namespace vd::disklayout
