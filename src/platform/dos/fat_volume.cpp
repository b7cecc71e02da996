/*
 * Reads and writes a FAT12 or FAT16 volume through a sector device. Opening it checks the boot
 * sector, then decodes the first allocation table into an array with one number per cluster, which
 * chain walks, free space and allocation all share. Changes to that array reach the disk only when
 * the tables are written out. Storing a file goes in a fixed order, flushing after each stage:
 * data, tables, directory entry, then release of the old clusters, so a name never points at data
 * not yet written.
 */
#include "platform/dos/fat_volume.h"

#include <algorithm>
#include <bit>
#include <ctime>

#include "platform/dos/boot_sector.h"
#include "platform/dos/little_endian.h"
#include "platform/dos/path.h"
#include "platform/error.h"

namespace vd::fat {
namespace {

using namespace bootsector;

constexpr uint32_t kMaxClusterSectors = 128;
constexpr uint32_t kMaxFatCount = 4;
constexpr uint8_t kFirstMedia = 0xF8, kMedia144 = 0xF0;
// The number of clusters alone decides the FAT type: below 4085 is FAT12, below 65525 FAT16.
constexpr uint32_t kFat12Limit = 4085, kFat16Limit = 65525;

// Directory slots.
constexpr uint32_t kSlotBytes = 32;
constexpr size_t kNameBytes = 8, kExtBytes = 3;
constexpr size_t kAttributes = 11, kTime = 22, kDate = 24, kFirstCluster = 26, kSize = 28;
// A first byte of 0xE5 marks a deleted slot, so a name that really starts with 0xE5 is stored with
// 0x05 there and translated back on reading.
constexpr uint8_t kNeverUsed = 0x00, kDeleted = 0xE5, kDeletedStandIn = 0x05;
constexpr uint8_t kReadOnly = 0x01, kVolumeLabel = 0x08, kDirectory = 0x10, kArchive = 0x20;
constexpr uint8_t kLongNamePart = 0x0F;
constexpr uint8_t kPad = ' ';
constexpr char kDot = '.';

// Table entries 0 and 1 are reserved, so cluster numbers start at 2 and the table has two entries
// more than there are clusters.
constexpr uint32_t kFirstDataCluster = 2;
constexpr uint32_t kFat12Bad = 0xFF7, kFat16Bad = 0xFFF7;
constexpr uint32_t kFat12End = 0xFFF, kFat16End = 0xFFFF;
// Every value from here up ends a chain, though only the highest one is written.
constexpr uint32_t kFat12EndFrom = 0xFF8, kFat16EndFrom = 0xFFF8;
constexpr int kFatEpochYear = 1980;

[[noreturn]] void damaged() { throw MachineError(err::kIoError); }

GeometryResult wrong(std::string problem) { return {std::nullopt, std::move(problem)}; }

// The name a slot holds, or nothing when DOS could not name it so.
std::optional<std::string> slotName(std::span<const uint8_t> slot) {
  const auto part = [&](size_t from, size_t bytes) {
    std::string s(reinterpret_cast<const char*>(slot.data()) + from, bytes);
    // For a part that is all padding the search gives npos, and npos + 1 is 0, so the whole part
    // is erased.
    s.erase(s.find_last_not_of(static_cast<char>(kPad)) + 1);
    return s;
  };
  std::string name = part(0, kNameBytes);
  if (!name.empty() && static_cast<uint8_t>(name[0]) == kDeletedStandIn) {
    name[0] = static_cast<char>(kDeleted);
  }
  const std::string ext = part(kNameBytes, kExtBytes);
  if (!ext.empty()) name += kDot + ext;
  if (!dospath::isValidComponent(name, dospath::Wildcards::kRefused)) return std::nullopt;
  return dospath::upperAscii(name);
}

void stampNow(std::span<uint8_t> slot) {
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  // The date field cannot express years before 1980, so an earlier clock is stored as year 0 of
  // the field.
  const int year = std::max(local.tm_year + 1900 - kFatEpochYear, 0);
  // Hours, minutes and two-second steps share 16 bits: 13:45:30 becomes 13 << 11 | 45 << 5 | 15,
  // which is 28079.
  le::put16(slot, kTime,
            static_cast<uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2));
  le::put16(slot, kDate,
            static_cast<uint32_t>(year << 9 | (local.tm_mon + 1) << 5 | local.tm_mday));
}

// The 32-byte slot for `name` with the given fields, stamped with the FAT date and time of now.
std::array<uint8_t, kSlotBytes> slotFor(std::string_view name, uint8_t attributes,
                                        uint32_t firstCluster, uint32_t size) {
  std::array<uint8_t, kSlotBytes> slot{};
  const dospath::Name83 parts = dospath::split83(name);
  // Name and extension are padded with spaces, not zeros; a zero first byte would mark the slot as
  // never used.
  std::fill_n(slot.begin(), kNameBytes + kExtBytes, kPad);
  std::copy_n(parts.name.begin(), std::min(parts.name.size(), kNameBytes), slot.begin());
  std::copy_n(parts.extension.begin(), std::min(parts.extension.size(), kExtBytes),
              slot.begin() + kNameBytes);
  if (slot[0] == kDeleted) slot[0] = kDeletedStandIn;
  slot[kAttributes] = attributes;
  stampNow(slot);
  le::put16(slot, kFirstCluster, firstCluster);
  le::put32(slot, kSize, size);
  return slot;
}

}  // namespace

bool Entry::isDirectory() const { return (attributes & kDirectory) != 0; }
bool Entry::isReadOnly() const { return (attributes & kReadOnly) != 0; }

// Checks the boot sector fields before computing with them: sector and cluster sizes are validated
// first because later steps divide by them. A refusal comes back as text with no geometry, so the
// caller chooses how to report it.
GeometryResult readGeometry(std::span<const uint8_t> boot, uint64_t diskBytes) {
  if (boot.size() < kBootFieldsBytes) return wrong("too small for a FAT file system");
  Geometry g;
  g.sectorBytes = le::get16(boot, kBytesPerSector);
  g.clusterSectors = boot[kSectorsPerCluster];
  g.reservedSectors = le::get16(boot, kReservedSectors);
  g.fatCount = boot[kFatCount];
  g.rootEntries = le::get16(boot, kRootEntries);
  g.totalSectors = le::get16(boot, kTotalSectors16);
  // The 16-bit count is 0 when the total is held in the 32-bit field.
  if (g.totalSectors == 0) g.totalSectors = le::get32(boot, kTotalSectors32);
  g.media = boot[kMedia];
  g.fatSectors = le::get16(boot, kSectorsPerFat);

  if (g.media < kFirstMedia && g.media != kMedia144) {
    return wrong("no FAT file system (no media byte in its boot sector)");
  }
  if (!validSectorBytes(g.sectorBytes)) {
    return wrong("the boot sector gives " + std::to_string(g.sectorBytes) + " bytes a sector");
  }
  if (!std::has_single_bit(g.clusterSectors) || g.clusterSectors > kMaxClusterSectors) {
    return wrong("the boot sector gives " + std::to_string(g.clusterSectors) +
                 " sectors a cluster");
  }
  if (g.reservedSectors == 0) return wrong("the boot sector reserves no sector for itself");
  if (g.fatCount == 0 || g.fatCount > kMaxFatCount || g.fatSectors == 0) {
    return wrong("the boot sector gives no usable allocation table");
  }
  if (g.rootEntries == 0) return wrong("the boot sector gives no root directory");
  if (g.totalSectors * g.sectorBytes > diskBytes) {
    return wrong("the file system (" + std::to_string(g.totalSectors * g.sectorBytes) +
                 " bytes) is larger than the disk (" + std::to_string(diskBytes) +
                 " bytes): truncated?");
  }
  // Rounds up to whole sectors: 224 entries of 32 bytes are 7168 bytes, or 14 sectors of 512.
  const uint64_t rootSectors =
      (uint64_t{g.rootEntries} * kSlotBytes + g.sectorBytes - 1) / g.sectorBytes;
  const uint64_t fatsEnd = g.reservedSectors + uint64_t{g.fatCount} * g.fatSectors;
  if (fatsEnd > g.totalSectors) return wrong("the allocation tables run past the end of the disk");
  // With 1 reserved sector, two tables of 9 sectors and 14 root sectors, the tables end at 19 and
  // the data starts at sector 33.
  const uint64_t dataStart = fatsEnd + rootSectors;
  if (dataStart >= g.totalSectors) return wrong("the root directory runs past the end of the disk");
  g.fatOffset = uint64_t{g.reservedSectors} * g.sectorBytes;
  g.rootOffset = fatsEnd * g.sectorBytes;
  g.dataOffset = dataStart * g.sectorBytes;
  // Sectors left over after the last whole cluster are not used. With 2880 sectors, data from 33
  // and one sector a cluster, there are 2847 clusters, hence FAT12.
  const uint64_t clusters = (g.totalSectors - dataStart) / g.clusterSectors;
  if (clusters == 0) return wrong("the disk has no room for a cluster");
  if (clusters >= kFat16Limit) return wrong("FAT32 or larger file systems are not supported");
  g.clusterCount = static_cast<uint32_t>(clusters);
  g.fat16 = clusters >= kFat12Limit;
  const uint64_t entries = uint64_t{g.clusterCount} + kFirstDataCluster;
  // A FAT12 entry takes a byte and a half: 2849 entries need 4274 bytes. The check below keeps the
  // 16-bit reads and writes of table entries within the loaded table.
  const uint64_t needed = g.fat16 ? entries * 2 : (entries * 3 + 1) / 2;
  if (needed > g.fatBytes()) return wrong("the allocation table is too small for the disk");
  return {g, {}};
}

Volume::Volume(Sectors& sectors) : sectors_(sectors) {
  // A device shorter than the boot fields gives a short buffer, which readGeometry refuses.
  std::vector<uint8_t> boot(std::min<uint64_t>(kBootFieldsBytes, sectors.bytes()));
  sectors_.read(0, boot);
  GeometryResult read = readGeometry(boot, sectors.bytes());
  if (!read.geometry) damaged();
  g_ = *read.geometry;
  // Only the first copy of the table is read; writeTables later puts it down over all the copies.
  fatBytes_.resize(g_.fatBytes());
  sectors_.read(g_.fatOffset, fatBytes_);
  fat_.resize(g_.clusterCount + kFirstDataCluster);
  for (uint32_t i = 0; i < fat_.size(); ++i) {
    if (g_.fat16) {
      fat_[i] = le::get16(fatBytes_, 2 * size_t{i});
    } else {
      // Two FAT12 entries share three bytes. Entry 2 is the low 12 bits of the pair at byte 3,
      // entry 3 the high 12 bits of the pair at byte 4.
      const uint32_t pair = le::get16(fatBytes_, i + i / 2);
      fat_[i] = (i & 1) ? pair >> 4 : pair & 0xFFF;
    }
  }
}

bool Volume::isEnd(uint32_t value) const {
  return value >= (g_.fat16 ? kFat16EndFrom : kFat12EndFrom);
}

uint64_t Volume::freeBytes() const {
  // The two reserved entries are skipped, since they stand for no cluster.
  const auto free = std::count(fat_.begin() + kFirstDataCluster, fat_.end(), 0u);
  return static_cast<uint64_t>(free) * g_.clusterBytes();
}

// The cluster must be 2 or more, as a smaller number would wrap in the unsigned subtraction;
// numbers from chain and freeClusters meet this.
uint64_t Volume::clusterOffset(uint32_t cluster) const {
  return g_.dataOffset + uint64_t{cluster - kFirstDataCluster} * g_.clusterBytes();
}

// Lists a chain's clusters in order, raising an I/O error on a damaged one. A first cluster of 0
// counts as damage too, so callers deal with empty files before calling.
std::vector<uint32_t> Volume::chain(uint32_t first) const {
  std::vector<uint32_t> clusters;
  const uint32_t bad = g_.fat16 ? kFat16Bad : kFat12Bad;
  for (uint32_t c = first;;) {
    // The range test comes before the table lookup, so a bad number is never used as an index. A
    // chain already as long as the volume has clusters must be repeating itself.
    if (c < kFirstDataCluster || c >= fat_.size() || clusters.size() >= g_.clusterCount) {
      damaged();  // into the reserved entries, past the end, or round in a loop
    }
    clusters.push_back(c);
    const uint32_t next = entry(c);
    if (isEnd(next)) return clusters;
    if (next == 0 || next == bad) damaged();
    c = next;
  }
}

// Calls visit for each slot until it returns false. The offset passed is the slot's place on the
// volume, which entries keep so that store can rewrite the slot. A subfolder's chain is followed
// in full first, so damage there raises before any slot is visited.
void Volume::forEachSlot(uint32_t dir, const SlotVisit& visit) const {
  // Whether the visit goes on after this range.
  const auto visitRange = [&](uint64_t from, uint64_t bytes) {
    std::vector<uint8_t> data(bytes);
    sectors_.read(from, data);
    for (uint64_t at = 0; at + kSlotBytes <= bytes; at += kSlotBytes) {
      if (!visit(from + at, std::span<const uint8_t>(data).subspan(at, kSlotBytes))) return false;
    }
    return true;
  };
  // The root directory is a fixed area outside the clusters, with no chain to follow.
  if (dir == kRootCluster) {
    visitRange(g_.rootOffset, uint64_t{g_.rootEntries} * kSlotBytes);
    return;
  }
  for (uint32_t c : chain(dir)) {
    if (!visitRange(clusterOffset(c), g_.clusterBytes())) return;
  }
}

std::vector<Entry> Volume::entries(uint32_t dir) const {
  std::vector<Entry> found;
  forEachSlot(dir, [&](uint64_t offset, std::span<const uint8_t> slot) {
    if (slot[0] == kNeverUsed) return false;  // nothing follows the first unused slot
    const uint8_t attributes = slot[kAttributes];
    // Long name parts set all four low attribute bits. The dot test drops a subfolder's "." and
    // ".." entries.
    if (slot[0] == kDeleted || (attributes & kLongNamePart) == kLongNamePart ||
        (attributes & kVolumeLabel) != 0 || slot[0] == static_cast<uint8_t>(kDot)) {
      return true;
    }
    std::optional<std::string> name = slotName(slot);
    // A file whose name DOS could not express is left out, so find does not see it either.
    if (name) {
      found.push_back({std::move(*name), attributes, le::get16(slot, kFirstCluster),
                       le::get32(slot, kSize), offset});
    }
    return true;
  });
  return found;
}

std::optional<Entry> Volume::find(uint32_t dir, std::string_view name) const {
  for (Entry& e : entries(dir)) {
    // Listed names are upper-cased and the comparison is exact, so the name passed in must be
    // upper-cased already.
    if (e.name == name) return std::move(e);
  }
  return std::nullopt;
}

std::vector<uint8_t> Volume::read(const Entry& file) const {
  // An empty file has no clusters, and following its first cluster of 0 would raise.
  if (file.size == 0) return {};
  const std::vector<uint32_t> clusters = chain(file.firstCluster);
  const uint64_t cb = g_.clusterBytes();
  if (clusters.size() * cb < file.size) damaged();  // the file is longer than its chain
  std::vector<uint8_t> bytes(file.size);
  for (size_t i = 0; i * cb < file.size; ++i) {
    // The last cluster may be read in part: 2500 bytes in clusters of 1024 are read as 1024, 1024
    // and 452.
    const uint64_t n = std::min<uint64_t>(cb, file.size - i * cb);
    sectors_.read(clusterOffset(clusters[i]), std::span(bytes).subspan(i * cb, n));
  }
  return bytes;
}

// Picks the lowest free clusters in ascending order without reserving them: until link marks them,
// another call returns the same ones.
std::vector<uint32_t> Volume::freeClusters(size_t count) const {
  std::vector<uint32_t> free;
  for (uint32_t c = kFirstDataCluster; c < fat_.size() && free.size() < count; ++c) {
    if (fat_[c] == 0) free.push_back(c);
  }
  if (free.size() < count) throw MachineError(err::kDiskFull);
  return free;
}

// Chains the clusters in the order given: {5, 6, 9} makes 5 point to 6, 6 to 9, and 9 hold the end
// mark. This changes memory only, until writeTables.
void Volume::link(const std::vector<uint32_t>& clusters) {
  for (size_t i = 0; i < clusters.size(); ++i) {
    fat_[clusters[i]] =
        i + 1 < clusters.size() ? clusters[i + 1] : (g_.fat16 ? kFat16End : kFat12End);
  }
}

void Volume::writeTables() {
  // Starting at 2 leaves the reserved first entries as they were read from the disk.
  for (uint32_t i = kFirstDataCluster; i < fat_.size(); ++i) {
    if (g_.fat16) {
      le::put16(fatBytes_, 2 * size_t{i}, fat_[i]);
    } else {
      const size_t at = i + i / 2;
      const uint32_t pair = le::get16(fatBytes_, at);
      // Each 16-bit pair also holds 4 bits of a neighbour: the low ones belong to the entry before
      // an odd one, the high ones to the entry after an even one. The masks keep them.
      le::put16(fatBytes_, at,
                (i & 1) ? (pair & 0x000F) | fat_[i] << 4 : (pair & 0xF000) | fat_[i]);
    }
  }
  // The copies lie one after the other: one write puts them all down together.
  std::vector<uint8_t> all;
  all.reserve(fatBytes_.size() * g_.fatCount);
  for (uint32_t copy = 0; copy < g_.fatCount; ++copy) {
    all.insert(all.end(), fatBytes_.begin(), fatBytes_.end());
  }
  sectors_.write(g_.fatOffset, all);
  sectors_.flush();
}

void Volume::writeData(const std::vector<uint32_t>& clusters, std::span<const uint8_t> bytes) {
  const uint64_t cb = g_.clusterBytes();
  std::vector<uint8_t> padded(bytes.begin(), bytes.end());
  // Zeros fill the rest of the last cluster, so no old disk contents remain there; with no bytes
  // at all, the clusters are simply cleared. The clusters must be enough for the bytes, as the
  // resize would cut off any excess.
  padded.resize(clusters.size() * cb, 0);
  // Runs of consecutive clusters go down in one write each.
  for (size_t i = 0; i < clusters.size();) {
    size_t j = i + 1;
    while (j < clusters.size() && clusters[j] == clusters[j - 1] + 1) ++j;
    // Clusters {5, 6, 9} take two writes, one of two clusters and one of a single cluster.
    sectors_.write(clusterOffset(clusters[i]), std::span(padded).subspan(i * cb, (j - i) * cb));
    i = j;
  }
}

Entry Volume::write(uint32_t dir, std::string_view name, const std::optional<Entry>& old,
                    std::span<const uint8_t> bytes) {
  return store(dir, name, old, bytes, kArchive);
}

// Creates a file or folder, or replaces the one given as old. The name is not looked up here, so
// the caller must pass the existing entry if there is one. What can be refused for lack of room or
// a damaged chain is checked before the first write, leaving the disk untouched.
Entry Volume::store(uint32_t dir, std::string_view name, const std::optional<Entry>& old,
                    std::span<const uint8_t> bytes, uint8_t attributes) {
  if (old && old->isReadOnly()) throw MachineError(err::kWriteProtected);
  // The old chain is collected before anything is written, because its clusters are freed only at
  // the end. A first cluster of 0 means the old file was empty.
  const std::vector<uint32_t> oldChain =
      old && old->firstCluster != 0 ? chain(old->firstCluster) : std::vector<uint32_t>{};
  const uint64_t cb = g_.clusterBytes();
  // Rounds up: 2500 bytes in clusters of 1024 need 3, and no bytes need none.
  const size_t needed = (bytes.size() + cb - 1) / cb;

  // The slot: the old file's, a free one, or the first of a cluster the folder grows by.
  std::optional<uint64_t> slotOffset;
  if (old) {
    slotOffset = old->offset;
  } else {
    forEachSlot(dir, [&](uint64_t offset, std::span<const uint8_t> slot) {
      if (slot[0] != kNeverUsed && slot[0] != kDeleted) return true;
      slotOffset = offset;
      return false;
    });
  }
  const bool grow = !slotOffset;
  // The root directory has a fixed size, so a full one counts as a full disk even while clusters
  // are free.
  if (grow && dir == kRootCluster) throw MachineError(err::kDiskFull);
  const std::vector<uint32_t> dirChain = grow ? chain(dir) : std::vector<uint32_t>{};
  // File and folder growth are allocated together, so a shortage of either shows now. The old
  // file's clusters still count as used, so a replacement needs room for both versions at once.
  std::vector<uint32_t> clusters = freeClusters(needed + (grow ? 1 : 0));
  uint32_t growth = 0;
  if (grow) {
    // The last cluster found goes to the folder, leaving the lowest ones for the contents, as
    // makeDirectory relies on.
    growth = clusters.back();
    clusters.pop_back();
    slotOffset = clusterOffset(growth);
  }

  // 1: the new clusters.
  writeData(clusters, bytes);
  // Cleared slots read as never used, so a listing of the grown folder ends right after the new
  // entry instead of running into old data.
  if (grow) writeData({growth}, {});
  if (!clusters.empty() || grow) sectors_.flush();

  // 2: the tables, with the new chain and the old one both in them.
  link(clusters);
  if (grow) {
    // The folder's former last cluster now leads to the new one, which link then marks as the end.
    fat_[dirChain.back()] = growth;
    link({growth});
  }
  if (!clusters.empty() || grow) writeTables();

  // 3: the entry; a replaced file keeps its name's spelling, attributes and creation time.
  const uint32_t first = clusters.empty() ? 0 : clusters.front();
  // A folder's entry gives no size.
  const auto size = (attributes & kDirectory) != 0 ? 0u : static_cast<uint32_t>(bytes.size());
  std::array<uint8_t, kSlotBytes> slot = slotFor(name, attributes, first, size);
  if (old) {
    std::array<uint8_t, kSlotBytes> before{};
    sectors_.read(old->offset, before);
    // Bytes 22 to 31, that is time, date, first cluster and size, come from the new slot; bytes 0
    // to 21 stay as they were on the disk.
    std::copy_n(slot.begin() + kTime, kSlotBytes - kTime, before.begin() + kTime);
    slot = before;
  }
  // This one slot write moves the name from the old contents to the new, which is why data and
  // tables are flushed before it.
  sectors_.write(*slotOffset, slot);
  sectors_.flush();

  // 4: the old clusters freed.
  if (!oldChain.empty()) {
    // Freed only now, because until the entry was rewritten the name still led to these clusters.
    for (uint32_t c : oldChain) fat_[c] = 0;
    writeTables();
  }
  // The attributes come from the slot as written, so a replaced file reports the ones it kept.
  return {std::string(name), slot[kAttributes], first, size, *slotOffset};
}

// Builds the folder's first cluster in memory, with its "." and ".." entries, and stores it like a
// file's contents. The "." entry must hold the folder's own cluster number, so that number has to
// be known before store allocates it.
void Volume::makeDirectory(uint32_t dir, std::string_view name) {
  // The folder's cluster is the lowest free one, the one store() takes first.
  const uint32_t cluster = freeClusters(1).front();
  std::vector<uint8_t> body(g_.clusterBytes(), 0);
  std::array<uint8_t, kSlotBytes> self = slotFor("", kDirectory, cluster, 0);
  std::array<uint8_t, kSlotBytes> parent = slotFor("", kDirectory, dir, 0);
  // An empty name left both name fields all spaces, so setting the dots completes "." and "..".
  self[0] = parent[0] = parent[1] = static_cast<uint8_t>(kDot);
  std::copy(self.begin(), self.end(), body.begin());
  std::copy(parent.begin(), parent.end(), body.begin() + kSlotBytes);
  // The body is exactly one cluster long, so store takes a single cluster for it, plus one more if
  // the parent folder must grow.
  store(dir, name, std::nullopt, body, kDirectory);
}

}  // namespace vd::fat
