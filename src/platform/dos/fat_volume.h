#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A FAT12 or FAT16 file system on a disk: its boot sector's parameters checked against the disk,
// its allocation table, directories and file chains. Every damage found in use (a chain that
// loops, leaves the data area or ends before its file) raises 64; nothing is ever written
// outside the disk. Writes follow an order that a crash at any point leaves at worst lost
// clusters: the new clusters, then the tables, then the directory entry, then the old clusters
// freed, each step flushed before the next.
namespace vd::fat {

// The disk under the file system, seen as its sectors one after the other.
class Sectors {
 public:
  virtual ~Sectors() = default;
  virtual uint64_t bytes() const = 0;
  // Both raise 64 when the host fails or the range leaves the disk.
  virtual void read(uint64_t offset, std::span<uint8_t> into) = 0;
  virtual void write(uint64_t offset, std::span<const uint8_t> from) = 0;
  // What was written is on the medium (fdatasync).
  virtual void flush() = 0;
};

// The boot sector's parameters and what follows from them.
struct Geometry {
  uint32_t sectorBytes = 0;
  uint32_t clusterSectors = 0;
  uint32_t reservedSectors = 0;
  uint32_t fatCount = 0;
  uint32_t rootEntries = 0;
  uint64_t totalSectors = 0;
  uint32_t fatSectors = 0;
  uint8_t media = 0;

  uint64_t fatOffset = 0;   // the first table
  uint64_t rootOffset = 0;  // the root directory
  uint64_t dataOffset = 0;  // cluster 2
  uint32_t clusterCount = 0;
  bool fat16 = false;
  uint32_t clusterBytes() const { return clusterSectors * sectorBytes; }
  uint64_t fatBytes() const { return uint64_t{fatSectors} * sectorBytes; }
};

struct GeometryResult {
  std::optional<Geometry> geometry;
  std::string problem;
};
// The geometry of the boot sector `boot` on a disk of `diskBytes` bytes, or what is wrong; the
// fields it reads are the first kBootFieldsBytes.
constexpr size_t kBootFieldsBytes = 36;
GeometryResult readGeometry(std::span<const uint8_t> boot, uint64_t diskBytes);

constexpr uint32_t kRootCluster = 0;  // a directory's first cluster 0 is the root

// A directory entry as the file services see it.
struct Entry {
  std::string name;  // "NAME.EXT", ASCII upper-cased, as DOS compares it
  uint8_t attributes = 0;
  uint32_t firstCluster = 0;
  uint32_t size = 0;
  uint64_t offset = 0;  // where its 32 bytes lie on the disk
  bool isDirectory() const;
  bool isReadOnly() const;
};

class Volume {
 public:
  // Reads the boot sector and the first table; 64 if either is damaged.
  explicit Volume(Sectors& sectors);

  const Geometry& geometry() const { return g_; }
  uint64_t freeBytes() const;

  // The entries of a directory (kRootCluster or a directory's first cluster) that name a file or
  // a folder: free and deleted slots, long-name parts, volume labels, "." and ".." are passed.
  std::vector<Entry> entries(uint32_t dir) const;
  std::optional<Entry> find(uint32_t dir, std::string_view name) const;
  // The file's bytes; 64 if its chain is damaged or shorter than its size.
  std::vector<uint8_t> read(const Entry& file) const;

  // Writes `bytes` as the file `name` of `dir`, replacing `old` (an entry of that directory) when
  // given, with the crash order above. 68 when the clusters or the directory's slots run out;
  // 64 when the old file's chain is damaged (nothing is written then).
  Entry write(uint32_t dir, std::string_view name, const std::optional<Entry>& old,
              std::span<const uint8_t> bytes);
  // A new folder `name` in `dir`, with its "." and ".." entries.
  void makeDirectory(uint32_t dir, std::string_view name);

 private:
  // Called with each 32-byte slot of a directory and where it lies on the disk; false stops.
  using SlotVisit = std::function<bool(uint64_t offset, std::span<const uint8_t> slot)>;
  uint32_t entry(uint32_t cluster) const { return fat_[cluster]; }
  bool isEnd(uint32_t value) const;
  // The chain from `first`; 64 if it loops, leaves the data area or meets a free or bad cluster.
  std::vector<uint32_t> chain(uint32_t first) const;
  // Visits the slots of a directory (kRootCluster or a first cluster) in order.
  void forEachSlot(uint32_t dir, const SlotVisit& visit) const;
  uint64_t clusterOffset(uint32_t cluster) const;
  std::vector<uint32_t> freeClusters(size_t count) const;  // 68 if fewer are free
  void link(const std::vector<uint32_t>& clusters);        // in the table in memory
  void writeTables();                                      // every copy, then flushed
  void writeData(const std::vector<uint32_t>& clusters, std::span<const uint8_t> bytes);
  // write() for an entry of the given attributes.
  Entry store(uint32_t dir, std::string_view name, const std::optional<Entry>& old,
              std::span<const uint8_t> bytes, uint8_t attributes);

  Sectors& sectors_;
  Geometry g_;
  std::vector<uint32_t> fat_;      // entries 0 .. clusterCount + 1
  std::vector<uint8_t> fatBytes_;  // the first table as read, re-encoded before each write
};

}  // namespace vd::fat
