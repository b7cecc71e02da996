#include "platform/dos/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <numeric>

#include "platform/error.h"

namespace vd {
namespace {

constexpr uint8_t kBlank = 0x20;
constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask
// A whole picture (1000 records) is then read in one system call instead of one per record.
constexpr size_t kReadAheadBytes = 1024 * kRecordBytes;

bool cannotWrite(int e) { return doshost::errorFromErrno(e) == err::kWriteProtected; }

void checkRecordNumber(int64_t record) {
  if (record < kFirstRecord) throw MachineError(err::kIllegalCall);  // never passed by the program
  if (record >= kRecordLimit) throw MachineError(err::kOverflow);
}

uint64_t recordOffset(int64_t record) { return static_cast<uint64_t>(record - 1) * kRecordBytes; }

// The text's bytes as the buffer's type, so that copying them is one block move.
const uint8_t* bytesOf(std::string_view text) {
  return reinterpret_cast<const uint8_t*>(text.data());
}

// A host file, with the room of its drive.
class HostFileStore final : public RecordStore {
 public:
  HostFileStore(doshost::Fd file, const struct stat& status, DriveRoom room)
      : file_(std::move(file)),
        room_(std::move(room)),
        device_(status.st_dev),
        inode_(status.st_ino) {}

  uint64_t size() const override {
    struct stat st {};
    if (fstat(file_.get(), &st) != 0) doshost::raiseErrno(errno);
    return static_cast<uint64_t>(st.st_size);
  }
  ssize_t readAt(uint8_t* into, size_t bytes, uint64_t offset) override {
    return pread(file_.get(), into, bytes, static_cast<off_t>(offset));
  }
  ssize_t writeAt(const uint8_t* from, size_t bytes, uint64_t offset) override {
    written_ = true;
    return pwrite(file_.get(), from, bytes, static_cast<off_t>(offset));
  }
  bool truncate(uint64_t bytes) override {
    written_ = true;
    return ftruncate(file_.get(), static_cast<off_t>(bytes)) == 0;
  }
  // What was written is made as lasting as the host makes a file (on disk, or in the browser's
  // storage), so that a save reported done is kept.
  void finish() override {
    if (written_ && fsync(file_.get()) != 0) doshost::raiseErrno(errno);
  }
  void ensure(uint64_t before, uint64_t after, std::optional<uint64_t>& knownUsed) override {
    room_.ensure(before, after, knownUsed);
  }
  bool sameFile(const RecordStore& other) const override {
    const auto* host = dynamic_cast<const HostFileStore*>(&other);
    return host != nullptr && device_ == host->device_ && inode_ == host->inode_;
  }

 private:
  doshost::Fd file_;
  DriveRoom room_;
  uint64_t device_;
  uint64_t inode_;
  bool written_ = false;
};

std::unique_ptr<RecordStore> hostStore(doshost::Fd file, const struct stat& status,
                                       DriveRoom room) {
  return std::make_unique<HostFileStore>(std::move(file), status, std::move(room));
}

}  // namespace

RecordFile::RecordFile(std::unique_ptr<RecordStore> store, bool writable)
    : store_(std::move(store)), writable_(writable) {}

RecordFile RecordFile::open(Location where) {
  if (where.isDrive()) throw MachineError(err::kBadFileName);
  if (where.entry) {
    if (where.entry->kind == doshost::EntryKind::kDirectory) {
      throw MachineError(doshost::errorFromErrno(EISDIR));
    }
    if (where.entry->kind != doshost::EntryKind::kFile) throw MachineError(err::kBadFileName);
    bool writable = !where.readOnly;
    struct stat status {};
    doshost::Fd fd = doshost::openRegularFile(where.dirFd(), where.entry->hostName,
                                              writable ? O_RDWR : O_RDONLY, &status);
    if (!fd.valid() && writable && cannotWrite(errno)) {
      writable = false;
      fd = doshost::openRegularFile(where.dirFd(), where.entry->hostName, O_RDONLY, &status);
    }
    if (!fd.valid()) doshost::raiseErrno(errno);
    return RecordFile(hostStore(std::move(fd), status, std::move(where.room).keptByFile()),
                      writable);
  }
  if (where.readOnly) throw MachineError(err::kWriteProtected);
  const std::string hostName = doshost::hostNameOf(where.name);
  doshost::Fd fd(openat(where.dirFd(), hostName.c_str(),
                        O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode));
  if (!fd.valid()) doshost::raiseErrno(errno);
  struct stat status {};
  if (fstat(fd.get(), &status) != 0) doshost::raiseErrno(errno);
  return RecordFile(hostStore(std::move(fd), status, std::move(where.room).keptByFile()), true);
}

void RecordFile::bind(const std::vector<int>& widths) {
  if (std::any_of(widths.begin(), widths.end(), [](int w) { return w < 0; })) {
    throw MachineError(err::kIllegalCall);
  }
  if (std::accumulate(widths.begin(), widths.end(), int64_t{0}) > kRecordBytes) {
    throw MachineError(err::kFieldOverflow);
  }
  fields_.clear();
  int offset = 0;
  for (int w : widths) {
    fields_.push_back({offset, w});
    offset += w;
  }
}

const RecordFile::Field& RecordFile::field(int index) const {
  if (index < 0 || index >= static_cast<int>(fields_.size())) {
    throw MachineError(err::kIllegalCall);
  }
  return fields_[index];
}

void RecordFile::leftFill(int index, std::string_view text) {
  const Field& f = field(index);
  const size_t n = std::min(text.size(), static_cast<size_t>(f.width));
  uint8_t* start = buffer_.data() + f.offset;
  std::copy_n(bytesOf(text), n, start);
  std::fill(start + n, start + f.width, kBlank);
}

void RecordFile::rightFill(int index, std::string_view text) {
  const Field& f = field(index);
  const size_t n = std::min(text.size(), static_cast<size_t>(f.width));
  uint8_t* start = buffer_.data() + f.offset;
  std::fill(start, start + (f.width - n), kBlank);
  std::copy_n(bytesOf(text), n, start + (f.width - n));
}

std::string RecordFile::fieldText(int index) const {
  const Field& f = field(index);
  return std::string(buffer_.begin() + f.offset, buffer_.begin() + f.offset + f.width);
}

uint64_t RecordFile::size() const {
  if (!size_) size_ = store_->size();
  return *size_;
}

void RecordFile::driveChanged() {
  size_.reset();
  driveUsed_.reset();
  aheadBytes_ = 0;
}

void RecordFile::undoGrowth(uint64_t before) {
  // Best effort: if this fails too, the file keeps the part of the record that was written.
  if (store_->truncate(before)) {
    size_ = before;
  } else {
    size_.reset();
  }
}

void RecordFile::startWrite() {
  lastWriteFailed_ = true;  // until the write ends well
}

void RecordFile::finish() {
  if (!lastWriteFailed_) {
    store_->finish();
    return;
  }
  try {
    store_->finish();
  } catch (const MachineError&) {
    // The failed write was reported; what could be kept is.
  }
}

// Each record goes to the host file at once, so that a failing write fails at its own record.
void RecordFile::write(int64_t record) {
  checkRecordNumber(record);
  if (!writable_) throw MachineError(err::kWriteProtected);
  startWrite();
  const uint64_t before = size();
  const uint64_t offset = recordOffset(record);
  const uint64_t after = std::max(before, offset + kRecordBytes);
  store_->ensure(before, after, driveUsed_);
  aheadBytes_ = 0;  // what was read ahead may be this record's old bytes

  size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = store_->writeAt(buffer_.data() + done, buffer_.size() - done, offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int e = n < 0 ? errno : EIO;
      driveUsed_.reset();
      undoGrowth(before);
      doshost::raiseErrno(e);
    }
    done += static_cast<size_t>(n);
  }
  size_ = after;
  last_ = record;
  lastWriteFailed_ = false;
}

void RecordFile::writeRun(int64_t first, std::span<const uint8_t> records) {
  const auto count = static_cast<int64_t>(records.size() / kRecordBytes);
  if (count == 0) return;
  checkRecordNumber(first);
  checkRecordNumber(first + count - 1);
  if (!writable_) throw MachineError(err::kWriteProtected);
  startWrite();
  const uint64_t start = recordOffset(first);
  // The size before each record, as record writes one by one would find it.
  const auto sizeBefore = [&, original = size()](int64_t i) {
    return i == 0 ? original : std::max(original, start + static_cast<uint64_t>(i) * kRecordBytes);
  };
  // Records as far as the drive has room for; the one that has none fails after them.
  int64_t fit = 0;
  std::optional<MachineError> full;
  for (; fit < count; ++fit) {
    try {
      store_->ensure(sizeBefore(fit), sizeBefore(fit + 1), driveUsed_);
    } catch (const MachineError& e) {
      full = e;
      break;
    }
  }
  aheadBytes_ = 0;  // what was read ahead may be these records' old bytes
  const auto recordAt = [&](int64_t i) { return records.subspan(i * kRecordBytes, kRecordBytes); };

  const size_t bytes = static_cast<size_t>(fit) * kRecordBytes;
  size_t done = 0;
  while (done < bytes) {
    const ssize_t n = store_->writeAt(records.data() + done, bytes - done, start + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The records before the one the write stopped in are written; that one is undone.
      const int e = n < 0 ? errno : EIO;
      const auto failed = static_cast<int64_t>(done / kRecordBytes);
      const auto rec = recordAt(failed);
      std::copy(rec.begin(), rec.end(), buffer_.begin());
      if (failed > 0) last_ = first + failed - 1;
      driveUsed_.reset();
      undoGrowth(sizeBefore(failed));
      doshost::raiseErrno(e);
    }
    done += static_cast<size_t>(n);
  }
  const auto rec = recordAt(full ? fit : count - 1);
  std::copy(rec.begin(), rec.end(), buffer_.begin());
  if (fit > 0) {
    size_ = sizeBefore(fit);
    last_ = first + fit - 1;
  }
  if (full) throw *full;
  lastWriteFailed_ = false;
}

void RecordFile::read(int64_t record) {
  const std::span<const uint8_t> ahead = peek(record);
  if (!ahead.empty()) {
    std::copy_n(ahead.begin(), kRecordBytes, buffer_.begin());
  } else {
    readDirect(
        recordOffset(record));  // a last, partial record, or what the read ahead could not get
  }
  last_ = record;
}

std::span<const uint8_t> RecordFile::peek(int64_t record) {
  checkRecordNumber(record);
  const uint64_t offset = recordOffset(record);
  if (!aheadHolds(offset)) readAhead(offset);
  if (!aheadHolds(offset)) return {};
  const size_t from = offset - aheadOffset_;
  return {ahead() + from, (aheadBytes_ - from) / kRecordBytes * kRecordBytes};
}

bool RecordFile::aheadHolds(uint64_t offset) const {
  return offset >= aheadOffset_ && offset - aheadOffset_ + kRecordBytes <= aheadBytes_;
}

// A failure here is not reported: the direct read of the record meets it and reports it at that
// record.
void RecordFile::readAhead(uint64_t offset) {
  // Left uninitialised like make_unique_for_overwrite, which older standard libraries lack.
  static_assert(kReadAheadBytes % kLineBytes == 0);
  if (!ahead_) ahead_.reset(new Line[kReadAheadBytes / kLineBytes]);
  aheadOffset_ = offset;
  ssize_t n;
  do {
    n = store_->readAt(ahead(), kReadAheadBytes, offset);
  } while (n < 0 && errno == EINTR);
  aheadBytes_ = n > 0 ? static_cast<size_t>(n) : 0;
}

void RecordFile::readDirect(uint64_t offset) {
  buffer_.fill(0);
  size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = store_->readAt(buffer_.data() + done, buffer_.size() - done, offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) doshost::raiseErrno(errno);
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  if (done == 0) throw MachineError(err::kInputPastEnd);
}

double RecordFile::recordCount() const {
  return static_cast<double>((size() + kRecordBytes - 1) / kRecordBytes);
}

}  // namespace vd
