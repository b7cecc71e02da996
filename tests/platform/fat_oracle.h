#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Disk images made and checked by mtools and fsck.fat, the tools that know FAT best, and the
// FDI and D88 containers built around them here, byte by byte, without the program's own code.
namespace vd::test::fatoracle {

namespace fs = std::filesystem;

struct Geometry {
  const char* name;
  const char* mformatArgs;
  uint32_t sectorBytes, sectorsPerTrack, heads, cylinders;
  uint64_t bytes() const { return uint64_t{sectorBytes} * sectorsPerTrack * heads * cylinders; }
};

inline const Geometry k2hd{"2hd", "-T 1232 -h 2 -s 8 -S 3 -r 6 -c 1 -m 0xfe", 1024, 8, 2, 77};
inline const Geometry k144{"1.44m", "-f 1440", 512, 18, 2, 80};
inline const Geometry k12{"1.2m", "-f 1200", 512, 15, 2, 80};
inline const Geometry k2dd{"2dd", "-f 720", 512, 9, 2, 80};

enum class Container { kRaw, kFdi, kD88 };

inline bool haveTools() {
  return std::system("command -v mformat mcopy fsck.fat >/dev/null 2>&1") == 0;
}

inline std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Runs a shell command with mtools told not to check the image's geometry; its status.
inline int sh(const std::string& command) {
  return std::system(("MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=0 " + command).c_str());
}

inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
inline void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// mformat makes a raw image of geometry `g`, with the volume label given if any; its status.
inline int mformat(const fs::path& raw, const Geometry& g, const std::string& label = "") {
  const std::string labelArgs = label.empty() ? "" : " -v " + label;
  return sh("mformat -i " + quoted(raw) + " -C " + g.mformatArgs + labelArgs + " ::");
}
// mcopy puts `file` on the image as `inside` (a path with "/"); its status.
inline int mcopyIn(const fs::path& raw, const fs::path& file, const std::string& inside) {
  return sh("mcopy -i " + quoted(raw) + " " + quoted(file) + " '::" + inside + "'");
}
// What mcopy reads of `inside` on the image, by way of the file `out`.
inline std::string mcopyOut(const fs::path& raw, const std::string& inside, const fs::path& out) {
  fs::remove(out);
  EXPECT_EQ(sh("mcopy -n -i " + quoted(raw) + " '::" + inside + "' " + quoted(out)), 0) << inside;
  return readFile(out);
}

inline void put32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}
inline void put16(std::string& b, size_t at, uint32_t v) {
  b[at] = static_cast<char>(v);
  b[at + 1] = static_cast<char>(v >> 8);
}

constexpr size_t kFdiHeader = 4096, kD88Header = 0x2B0, kD88SectorHeader = 16;
// FDI header words.
constexpr size_t kFdiType = 4, kFdiHeaderSize = 8, kFdiDataSize = 12, kFdiSectorBytes = 16,
                 kFdiSectors = 20, kFdiHeads = 24, kFdiCylinders = 28;
constexpr uint32_t kFdiType2hd = 0x90;
// D88 disk header fields: the flag, the media, the disk's size, the table of track offsets.
constexpr size_t kD88Protect = 0x1A, kD88Media = 0x1B, kD88DiskSize = 0x1C, kD88Tracks = 0x20;
constexpr char kD88Protected = 0x10, kD88Media2hd = 0x20;
// D88 sector header fields.
constexpr size_t kD88Cylinder = 0, kD88Head = 1, kD88Sector = 2, kD88SizeCode = 3,
                 kD88SectorCount = 4, kD88DataSize = 14;
constexpr char kSizeCode512 = 2, kSizeCode1024 = 3;  // 128 << code bytes

// Where the offset of track `t` is in a D88 header.
constexpr size_t d88Track(size_t t) { return kD88Tracks + 4 * t; }

// The raw sectors in a container: FDI behind its header, D88 with each track's sectors stored
// in reverse order (a reader must sort them by their number) and `protect` as its flag.
inline std::string wrap(const std::string& raw, Container c, const Geometry& g,
                        bool protect = false) {
  if (c == Container::kRaw) return raw;
  if (c == Container::kFdi) {
    std::string h(kFdiHeader, '\0');
    put32(h, kFdiType, kFdiType2hd);
    put32(h, kFdiHeaderSize, kFdiHeader);
    put32(h, kFdiDataSize, static_cast<uint32_t>(raw.size()));
    put32(h, kFdiSectorBytes, g.sectorBytes);
    put32(h, kFdiSectors, g.sectorsPerTrack);
    put32(h, kFdiHeads, g.heads);
    put32(h, kFdiCylinders, g.cylinders);
    return h + raw;
  }
  std::string d(kD88Header, '\0');
  d[kD88Protect] = protect ? kD88Protected : 0;
  d[kD88Media] = kD88Media2hd;
  const uint32_t tracks = g.heads * g.cylinders;
  const char sizeCode = g.sectorBytes == 1024 ? kSizeCode1024 : kSizeCode512;
  for (uint32_t t = 0; t < tracks; ++t) {
    put32(d, d88Track(t), static_cast<uint32_t>(d.size()));
    for (uint32_t s = g.sectorsPerTrack; s-- > 0;) {
      std::string h(kD88SectorHeader, '\0');
      h[kD88Cylinder] = static_cast<char>(t / g.heads);
      h[kD88Head] = static_cast<char>(t % g.heads);
      h[kD88Sector] = static_cast<char>(s + 1);
      h[kD88SizeCode] = sizeCode;
      put16(h, kD88SectorCount, g.sectorsPerTrack);
      put16(h, kD88DataSize, g.sectorBytes);
      d += h;
      d += raw.substr((uint64_t{t} * g.sectorsPerTrack + s) * g.sectorBytes, g.sectorBytes);
    }
  }
  put32(d, kD88DiskSize, static_cast<uint32_t>(d.size()));
  return d;
}

inline uint32_t get32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
  return v;
}

// The raw sectors back out of a container: a D88 image's sectors put in place by the cylinder,
// head and number of their own headers.
inline std::string unwrap(const std::string& image, Container c, const Geometry& g) {
  if (c == Container::kRaw) return image;
  if (c == Container::kFdi) return image.substr(kFdiHeader);
  std::string raw(g.bytes(), '\0');
  for (uint32_t t = 0; t < g.heads * g.cylinders; ++t) {
    uint64_t at = get32(image, d88Track(t));
    for (uint32_t i = 0; i < g.sectorsPerTrack; ++i) {
      const uint32_t cyl = static_cast<uint8_t>(image[at + kD88Cylinder]),
                     head = static_cast<uint8_t>(image[at + kD88Head]);
      const uint32_t sector = static_cast<uint8_t>(image[at + kD88Sector]) - 1;
      raw.replace((uint64_t{cyl * g.heads + head} * g.sectorsPerTrack + sector) * g.sectorBytes,
                  g.sectorBytes, image.substr(at + kD88SectorHeader, g.sectorBytes));
      at += kD88SectorHeader + g.sectorBytes;
    }
  }
  return raw;
}

// fsck.fat's verdict on a raw image, read only: its output when it finds anything, else empty.
inline std::string fsckProblems(const fs::path& raw) {
  const fs::path out = raw.string() + ".fsck";
  const int status = sh("fsck.fat -n " + quoted(raw) + " >" + quoted(out) + " 2>&1");
  return status == 0 ? std::string() : readFile(out);
}

}  // namespace vd::test::fatoracle
