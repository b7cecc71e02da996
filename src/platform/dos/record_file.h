#pragma once
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/drive.h"
#include "platform/dos/host_folder.h"

namespace vd {

constexpr int64_t kFirstRecord = 1;
constexpr int64_t kRecordLimit = int64_t{1} << 24;  // record numbers stay below 2^24

// The bytes behind a record file: a host file, or a file inside a disk image. Reads and writes
// answer as pread and pwrite do (bytes moved, or -1 with errno set).
class RecordStore {
 public:
  virtual ~RecordStore() = default;
  virtual uint64_t size() const = 0;
  virtual ssize_t readAt(uint8_t* into, size_t bytes, uint64_t offset) = 0;
  virtual ssize_t writeAt(const uint8_t* from, size_t bytes, uint64_t offset) = 0;
  // Cuts the file back after a failed write; false when that fails too.
  virtual bool truncate(uint64_t bytes) = 0;
  // Raises 68 if the file cannot grow from `before` to `after` bytes (see DriveRoom::ensure).
  virtual void ensure(uint64_t before, uint64_t after, std::optional<uint64_t>& knownUsed) = 0;
  virtual bool sameFile(const RecordStore& other) const = 0;
  // At close: what is still to be put down goes down; may raise.
  virtual void finish() {}
};

// An open record file: its bytes, its 256-byte record buffer with the field bindings over it,
// and the number of the record last read or written.
class RecordFile {
 public:
  // Opens the host file at `where`, creating it empty if missing. An existing file that cannot
  // be written (read-only drive or host file) opens for reading; its writes raise 61.
  static RecordFile open(Location where);
  // A record file over other bytes (a file inside a disk image).
  RecordFile(std::unique_ptr<RecordStore> store, bool writable);

  // Binds fields of the given widths one after the other from byte 0; 50 if they pass the
  // record's end.
  void bind(const std::vector<int>& widths);
  // Fields are counted from 0 in the order bound; another index raises 5.
  void leftFill(int field, std::string_view text);
  void rightFill(int field, std::string_view text);
  std::string fieldText(int field) const;

  // Record numbers below 1 raise 5, those of 2^24 or more raise 6.
  void write(int64_t record);
  // See Dos::recordWriteRun.
  void writeRun(int64_t first, std::span<const uint8_t> records);
  void read(int64_t record);
  // The bytes read(record) would put in the buffer, when the read-ahead holds them, and those of
  // the whole records after it that it holds, without putting them there or making `record` the
  // last one; empty when only read() can get them.
  std::span<const uint8_t> peek(int64_t record);
  double recordCount() const;
  double lastRecord() const { return static_cast<double>(last_); }
  bool writable() const { return writable_; }
  const std::array<uint8_t, kRecordBytes>& buffer() const { return buffer_; }

  // Something other than this file's record writes may change the drive (or this file): what is
  // kept about them is measured again when next needed.
  void driveChanged();

  bool sameFile(const RecordFile& other) const { return store_->sameFile(*other.store_); }
  // Closes the file: what its bytes still hold back is put down (see RecordStore::finish). A file
  // whose last write failed has had that failure reported: it is put down as far as it can be,
  // without a second report.
  void finish();

 private:
  struct Field {
    int offset;
    int width;
  };

  const Field& field(int index) const;
  void startWrite();  // a write that may change the file begins
  uint64_t size() const;
  void undoGrowth(uint64_t before);  // after a failed write
  bool aheadHolds(uint64_t offset) const;
  void readAhead(uint64_t offset);
  void readDirect(uint64_t offset);

  std::unique_ptr<RecordStore> store_;
  bool writable_;
  // While the file is open it changes only through this object, so its size is kept rather than
  // asked for at every record; driveChanged() covers the other writers we know of.
  mutable std::optional<uint64_t> size_;
  std::optional<uint64_t> driveUsed_;  // see DriveRoom::ensure
  bool lastWriteFailed_ = false;
  std::array<uint8_t, kRecordBytes> buffer_{};
  std::vector<Field> fields_;
  int64_t last_ = 0;
  // Records read ahead: file bytes aheadOffset_ .. aheadOffset_ + aheadBytes_ - 1, in whole cache
  // lines, since the kernel copies into a line-aligned buffer fastest (a third faster than at 16
  // bytes past a line, where the heap would put it).
  static constexpr size_t kLineBytes = 64;
  struct alignas(kLineBytes) Line {
    uint8_t bytes[kLineBytes];
  };
  uint8_t* ahead() const { return reinterpret_cast<uint8_t*>(ahead_.get()); }
  std::unique_ptr<Line[]> ahead_;  // kReadAheadBytes once the first record is read
  uint64_t aheadOffset_ = 0;
  size_t aheadBytes_ = 0;
};

}  // namespace vd
