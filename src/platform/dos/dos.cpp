#include "platform/dos/dos.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/drive.h"
#include "platform/dos/listing.h"
#include "platform/dos/memory_image.h"
#include "platform/dos/record_file.h"
#include "platform/error.h"

namespace vd {
namespace {

constexpr int kFileNumbers = 2;
constexpr mode_t kNewFolderMode = 0777;  // narrowed by the umask
constexpr std::string_view kAllEntries = "*.*";
constexpr std::string_view kCurrentFolderName = ".";
constexpr std::string_view kParentFolderName = "..";
constexpr char kDriveSeparator = ':';

// Directory creation reports "exists or access denied" as one error number.
int folderCreationError(int e) {
  switch (e) {
    case EEXIST:
    case EACCES:
    case EPERM:
      return err::kPathExists;
    case ENOENT:
    case ENOTDIR:
      return err::kPathNotFound;
    default:
      return doshost::errorFromErrno(e);
  }
}

}  // namespace

struct Dos::Impl {
  DriveTable drives;
  std::array<std::optional<RecordFile>, kFileNumbers> files;

  std::optional<RecordFile>& slot(int number) {
    if (number < 1 || number > kFileNumbers) throw MachineError(err::kBadFileNumber);
    return files[number - 1];
  }
  RecordFile& open(int number) {
    std::optional<RecordFile>& file = slot(number);
    if (!file) throw MachineError(err::kNotOpen);
    return *file;
  }
  const RecordFile& open(int number) const { return const_cast<Impl*>(this)->open(number); }
  // False when the path names no file and `mayCreate` is false.
  bool openRecordFile(std::string_view path, int number, bool mayCreate) {
    std::optional<RecordFile>& file = slot(number);
    if (file) throw MachineError(err::kAlreadyOpen);
    // A folder on the way that is missing shows as a missing file, as the program reports it.
    Location where = drives.locate(path, dospath::Wildcards::kRefused, err::kFileNotFound);
    if (!mayCreate && !where.entry && !where.isDrive()) return false;
    RecordFile opened = RecordFile::open(std::move(where));
    for (const std::optional<RecordFile>& other : files) {
      if (other && other->sameFile(opened)) throw MachineError(err::kAlreadyOpen);
    }
    file.emplace(std::move(opened));
    return true;
  }
  // An open record file keeps its size and its drive's used bytes between records; a write that
  // does not go through it tells it so.
  void driveChanged(int exceptNumber = 0) {
    for (int n = 1; n <= kFileNumbers; ++n) {
      if (n != exceptNumber && files[n - 1]) files[n - 1]->driveChanged();
    }
  }
};

Dos::Dos() : impl_(std::make_unique<Impl>()) {}
Dos::~Dos() = default;

void Dos::mapDrive(char letter, DriveConfig config) {
  impl_->drives.map(letter, std::move(config));
}
void Dos::unmapDrive(char letter) { impl_->drives.unmap(letter); }
void Dos::holdDrives() { impl_->drives.hold(); }
void Dos::releaseDrives() { impl_->drives.release(); }

void Dos::openRecordFile(std::string_view path, int number) {
  impl_->openRecordFile(path, number, true);
}

bool Dos::openExistingRecordFile(std::string_view path, int number) {
  return impl_->openRecordFile(path, number, false);
}

void Dos::bindFields(int number, const std::vector<int>& widths) {
  impl_->open(number).bind(widths);
}
void Dos::leftFill(int number, int field, std::string_view text) {
  impl_->open(number).leftFill(field, text);
}
void Dos::rightFill(int number, int field, std::string_view text) {
  impl_->open(number).rightFill(field, text);
}
std::string Dos::fieldText(int number, int field) const {
  return impl_->open(number).fieldText(field);
}
void Dos::recordWrite(int number, int64_t record) {
  RecordFile& file = impl_->open(number);
  impl_->driveChanged(number);
  file.write(record);
}
void Dos::recordWriteRun(int number, int64_t first, std::span<const uint8_t> records) {
  RecordFile& file = impl_->open(number);
  impl_->driveChanged(number);
  file.writeRun(first, records);
}
void Dos::recordRead(int number, int64_t record) { impl_->open(number).read(record); }
std::span<const uint8_t> Dos::recordPeek(int number, int64_t record) {
  return impl_->open(number).peek(record);
}
double Dos::recordCount(int number) const { return impl_->open(number).recordCount(); }
double Dos::lastRecord(int number) const { return impl_->open(number).lastRecord(); }
bool Dos::isWritable(int number) const { return impl_->open(number).writable(); }
void Dos::close(int number) { impl_->slot(number).reset(); }
void Dos::closeAll() {
  for (std::optional<RecordFile>& file : impl_->files) file.reset();
}
bool Dos::isOpen(int number) const {
  return number >= 1 && number <= kFileNumbers && impl_->files[number - 1].has_value();
}
const std::array<uint8_t, kRecordBytes>& Dos::recordBuffer(int number) const {
  return impl_->open(number).buffer();
}

void Dos::memorySave(std::string_view path, std::span<const uint8_t> segment, int offset,
                     int length) {
  // A file that memoryLoad would refuse (64 KiB or more with its end byte) is not written.
  if (offset < 0 || length < 0 || static_cast<size_t>(offset) + length > segment.size() ||
      static_cast<uint64_t>(length) + 1 >= dosimage::kSizeLimit) {
    throw MachineError(err::kIllegalCall);
  }
  impl_->driveChanged();
  dosimage::save(impl_->drives.locate(path, dospath::Wildcards::kRefused, err::kFileNotFound),
                 segment.subspan(offset, length));
}

void Dos::memoryLoad(std::string_view path, std::span<uint8_t> segment, int offset) {
  if (offset < 0 || static_cast<size_t>(offset) > segment.size()) {
    throw MachineError(err::kIllegalCall);
  }
  dosimage::load(impl_->drives.locate(path, dospath::Wildcards::kRefused, err::kFileNotFound),
                 segment.subspan(offset));
}

double Dos::freeSpace(std::string_view driveText) {
  std::string text(driveText);
  std::erase(text, ' ');
  if (text.size() != 2 || text[1] != kDriveSeparator ||
      !((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'))) {
    throw MachineError(err::kNoSuchDrive);
  }
  const char letter = dospath::upperAscii(text)[0];
  return static_cast<double>(impl_->drives.room(letter).freeBytes());
}

void Dos::makeDirectory(std::string_view path) {
  const Location where =
      impl_->drives.locate(path, dospath::Wildcards::kRefused, err::kPathNotFound);
  if (where.isDrive() || where.entry) throw MachineError(err::kPathExists);
  if (where.readOnly) throw MachineError(err::kWriteProtected);
  const std::string hostName = doshost::hostNameOf(where.name);
  if (mkdirat(where.dirFd(), hostName.c_str(), kNewFolderMode) != 0) {
    throw MachineError(folderCreationError(errno));
  }
}

void Dos::listDirectory(std::string_view files, TextLayer& text,
                        const std::function<bool()>& stopRequested) {
  // A missing folder on the way means nothing matches.
  Location where =
      impl_->drives.locate(files, dospath::Wildcards::kInLastComponent, err::kFileNotFound);
  int folder = where.dirFd();
  doshost::Fd named;  // the folder the path names, when it names one
  bool inRoot = where.inRoot();
  std::string pattern = where.name;
  if (where.isDrive()) {
    pattern = kAllEntries;
  } else if (where.entry && where.entry->kind == doshost::EntryKind::kOther) {
    throw MachineError(err::kBadFileName);  // a link, refused as everywhere
  } else if (where.entry && where.entry->kind == doshost::EntryKind::kDirectory) {
    named = doshost::openSubfolder(folder, where.entry->hostName);
    folder = named.get();
    inRoot = false;
    pattern = kAllEntries;
  }

  std::vector<ListedEntry> listed;
  const auto add = [&](dospath::Name83 name, bool isDirectory, uint64_t size) {
    if (dospath::matches(pattern, name)) listed.push_back({std::move(name), isDirectory, size});
  };
  if (!inRoot) {  // as on DOS, only subfolders have "." and ".."
    add({std::string(kCurrentFolderName), ""}, true, 0);
    add({std::string(kParentFolderName), ""}, true, 0);
  }
  for (const doshost::Entry& entry : doshost::readEntries(folder)) {
    if (entry.kind == doshost::EntryKind::kOther) continue;
    add(dospath::split83(entry.dosName), entry.kind == doshost::EntryKind::kDirectory, entry.size);
  }
  if (listed.empty()) throw MachineError(err::kFileNotFound);
  printListing(listed, where.room.freeBytes(), text, stopRequested);
}

}  // namespace vd
