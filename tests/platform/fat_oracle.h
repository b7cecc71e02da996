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

inline void put32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}
inline void put16(std::string& b, size_t at, uint32_t v) {
  b[at] = static_cast<char>(v);
  b[at + 1] = static_cast<char>(v >> 8);
}

constexpr size_t kFdiHeader = 4096, kD88Header = 0x2B0, kD88SectorHeader = 16;

// The raw sectors in a container: FDI behind its header, D88 with each track's sectors stored
// in reverse order (a reader must sort them by their number) and `protect` as its flag.
inline std::string wrap(const std::string& raw, Container c, const Geometry& g,
                        bool protect = false) {
  if (c == Container::kRaw) return raw;
  if (c == Container::kFdi) {
    std::string h(kFdiHeader, '\0');
    put32(h, 4, 0x90);
    put32(h, 8, kFdiHeader);
    put32(h, 12, static_cast<uint32_t>(raw.size()));
    put32(h, 16, g.sectorBytes);
    put32(h, 20, g.sectorsPerTrack);
    put32(h, 24, g.heads);
    put32(h, 28, g.cylinders);
    return h + raw;
  }
  std::string d(kD88Header, '\0');
  d[0x1A] = protect ? 0x10 : 0;
  d[0x1B] = 0x20;
  const uint32_t tracks = g.heads * g.cylinders;
  const uint8_t sizeCode = g.sectorBytes == 1024 ? 3 : 2;
  for (uint32_t t = 0; t < tracks; ++t) {
    put32(d, 0x20 + 4 * t, static_cast<uint32_t>(d.size()));
    for (uint32_t s = g.sectorsPerTrack; s-- > 0;) {
      std::string h(kD88SectorHeader, '\0');
      h[0] = static_cast<char>(t / g.heads);
      h[1] = static_cast<char>(t % g.heads);
      h[2] = static_cast<char>(s + 1);
      h[3] = static_cast<char>(sizeCode);
      put16(h, 4, g.sectorsPerTrack);
      put16(h, 14, g.sectorBytes);
      d += h;
      d += raw.substr((uint64_t{t} * g.sectorsPerTrack + s) * g.sectorBytes, g.sectorBytes);
    }
  }
  put32(d, 0x1C, static_cast<uint32_t>(d.size()));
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
    uint64_t at = get32(image, 0x20 + 4 * t);
    for (uint32_t i = 0; i < g.sectorsPerTrack; ++i) {
      const uint32_t cyl = static_cast<uint8_t>(image[at]),
                     head = static_cast<uint8_t>(image[at + 1]);
      const uint32_t sector = static_cast<uint8_t>(image[at + 2]) - 1;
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
