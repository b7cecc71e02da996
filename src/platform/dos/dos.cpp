/*
 * Carries out the program's disk commands on drives that are either host folders or FAT disk
 * images. Calls that take a path parse it, ask the drive table whether the letter belongs to an
 * image, and then go the image's way or the folder's. Record files are opened under a number, and
 * later calls reach them by it until they are closed. Writes of records and of memory files are
 * announced beforehand to the other open record files, since those keep sizes between records.
 * Failures are thrown as MachineError.
 */
#include "platform/dos/dos.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/drive.h"
#include "platform/dos/image_drive.h"
#include "platform/dos/listing.h"
#include "platform/dos/memory_image.h"
#include "platform/dos/record_file.h"
#include "platform/error.h"

namespace vd {
namespace {

// Files are numbered from 1, so the valid numbers are 1 and 2; slot takes one off for the array
// index.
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

// What a listing chooses from: the entries of the folder a pattern names, with "." and "..".
struct Listed {
  // The last part of the path, or *.* when the path names a drive or a folder, so that its whole
  // content is listed.
  std::string pattern;
  std::vector<ListedEntry> entries;
  uint64_t freeBytes = 0;
};

// A file on a disk image is a plain file, never the drive itself or a folder.
void checkFilePlace(const ImageDrive::Place& where) {
  if (where.isDrive()) throw MachineError(err::kBadFileName);
  if (where.entry && where.entry->isDirectory()) {
    throw MachineError(doshost::errorFromErrno(EISDIR));
  }
}

// As RecordFile::open, for a file on a disk image.
RecordFile openOnImage(const std::shared_ptr<ImageDrive>& image, const ImageDrive::Place& where) {
  checkFilePlace(where);
  // A new file cannot be made on a read-only image, but an existing one there still opens, for
  // reading only.
  if (!where.entry && image->readOnly()) throw MachineError(err::kWriteProtected);
  const bool writable = !image->readOnly() && !(where.entry && where.entry->isReadOnly());
  return RecordFile(image->recordStore(where), writable);
}

// As DOS lists them, only subfolders have "." and "..".
void addDotEntries(bool inRoot, std::vector<ListedEntry>& entries) {
  if (inRoot) return;
  entries.push_back({{std::string(kCurrentFolderName), ""}, true, 0});
  entries.push_back({{std::string(kParentFolderName), ""}, true, 0});
}

Listed folderListing(const DriveTable& drives, const dospath::Path& parsed) {
  Location where = drives.locate(parsed, err::kFileNotFound);
  int folder = where.dirFd();
  doshost::Fd named;  // the folder the path names, when it names one
  bool inRoot = where.inRoot();
  Listed listed{where.name, {}, 0};
  if (where.isDrive()) {
    listed.pattern = kAllEntries;
  } else if (where.entry && where.entry->kind == doshost::EntryKind::kOther) {
    throw MachineError(err::kBadFileName);  // a link, refused as everywhere
  } else if (where.entry && where.entry->kind == doshost::EntryKind::kDirectory) {
    // folder is a bare descriptor number, so named must stay open until readEntries is done; that
    // is why it is declared outside this branch.
    named = doshost::openSubfolder(folder, where.entry->hostName);
    folder = named.get();
    inRoot = false;
    listed.pattern = kAllEntries;
  }
  addDotEntries(inRoot, listed.entries);
  for (const doshost::Entry& entry : doshost::readEntries(folder)) {
    if (entry.kind == doshost::EntryKind::kOther) continue;
    listed.entries.push_back({dospath::split83(entry.dosName),
                              entry.kind == doshost::EntryKind::kDirectory, entry.size});
  }
  listed.freeBytes = where.room.freeBytes();
  return listed;
}

Listed imageListing(ImageDrive& image, const dospath::Path& parsed) {
  const ImageDrive::Place where = image.locate(parsed.components, err::kFileNotFound);
  // The cluster where the listed folder starts: the one the path leads to, unless its last part
  // names a subfolder.
  uint32_t folder = where.dir;
  Listed listed{where.name, {}, 0};
  if (where.isDrive()) {
    listed.pattern = kAllEntries;
  } else if (where.entry && where.entry->isDirectory()) {
    // A folder's chain never starts at cluster 0, which would name the root.
    if (where.entry->firstCluster == fat::kRootCluster) throw MachineError(err::kIoError);
    folder = where.entry->firstCluster;
    listed.pattern = kAllEntries;
  }
  addDotEntries(folder == fat::kRootCluster, listed.entries);
  std::vector<fat::Entry> entries = image.entries(folder);
  // The dot entries went into the listing first, so they stay ahead of these whatever their names.
  std::sort(entries.begin(), entries.end(),
            [](const fat::Entry& a, const fat::Entry& b) { return a.name < b.name; });
  for (const fat::Entry& entry : entries) {
    listed.entries.push_back({dospath::split83(entry.name), entry.isDirectory(), entry.size});
  }
  listed.freeBytes = image.freeBytes();
  return listed;
}

}  // namespace

struct Dos::Impl {
  DriveTable drives;
  std::array<std::optional<RecordFile>, kFileNumbers> files;

  // Checks the number for the methods that go through it; open adds the check that a file is
  // there, so a bad number and an unused one give different errors.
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
    // The number is settled before the path is looked at, so a bad or busy number is what gets
    // reported and no file is touched.
    std::optional<RecordFile>& file = slot(number);
    if (file) throw MachineError(err::kAlreadyOpen);
    // A folder on the way that is missing shows as a missing file, as the program reports it.
    const dospath::Path parsed = dospath::parse(path, dospath::Wildcards::kRefused);
    std::optional<RecordFile> opened;
    if (const std::shared_ptr<ImageDrive> image = drives.image(parsed.drive)) {
      const ImageDrive::Place where = image->locate(parsed.components, err::kFileNotFound);
      // A path that names the drive itself is let through, so that openOnImage refuses it as a bad
      // file name instead of it passing for a missing file.
      if (!mayCreate && !where.entry && !where.isDrive()) return false;
      opened = openOnImage(image, where);
    } else {
      Location where = drives.locate(parsed, err::kFileNotFound);
      if (!mayCreate && !where.entry && !where.isDrive()) return false;
      opened = RecordFile::open(std::move(where));
    }
    // The file is opened into a local first: if the other number already holds the same one,
    // opened is dropped and the slot stays empty.
    for (const std::optional<RecordFile>& other : files) {
      if (other && other->sameFile(*opened)) throw MachineError(err::kAlreadyOpen);
    }
    file = std::move(opened);
    return true;
  }
  // An open record file keeps its size and its drive's used bytes between records; a write that
  // does not go through it tells it so.
  void driveChanged(int exceptNumber = 0) {
    // File numbers start at 1, so the default 0 leaves out no file and each open one is told.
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
  // With creation allowed the result can only be true, so it is dropped; failures are thrown.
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
  // Looking the file up first means a number that is not open throws before the other file is told
  // anything. The file being written is left out, as the write goes through it.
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
void Dos::close(int number) {
  std::optional<RecordFile>& slot = impl_->slot(number);
  // Closing a number with no file is not an error, but a number outside 1 to 2 still throws, from
  // slot.
  if (!slot) return;
  // The file is moved out and the slot emptied before finish, which may throw: the number is free
  // again either way.
  RecordFile file = std::move(*slot);
  slot.reset();
  file.finish();
}
void Dos::closeAll() {
  for (int n = 1; n <= kFileNumbers; ++n) {
    // Caught for each number, so a failure on the first does not keep the second from being
    // closed.
    try {
      close(n);
    } catch (const MachineError&) {
      // Only after a failure or a cancel: what an image file could not take back, it goes
      // without, keeping its old bytes.
    }
  }
}
bool Dos::isOpen(int number) const {
  // Unlike in the calls that go through open, a number out of range gives false here and does not
  // throw.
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
    // A length of 65534 still passes, as it makes 65535 with the end byte; 65535 is refused.
    throw MachineError(err::kIllegalCall);
  }
  // No number is left out, because this write goes through neither record file.
  impl_->driveChanged();
  const dospath::Path parsed = dospath::parse(path, dospath::Wildcards::kRefused);
  const std::span<const uint8_t> bytes = segment.subspan(offset, length);
  if (const std::shared_ptr<ImageDrive> image = impl_->drives.image(parsed.drive)) {
    const ImageDrive::Place where = image->locate(parsed.components, err::kFileNotFound);
    checkFilePlace(where);
    image->write(where, dosimage::encode(bytes));
    return;
  }
  dosimage::save(impl_->drives.locate(parsed, err::kFileNotFound), bytes);
}

void Dos::memoryLoad(std::string_view path, std::span<uint8_t> segment, int offset) {
  // An offset equal to the segment's size passes and leaves an empty span to load into.
  if (offset < 0 || static_cast<size_t>(offset) > segment.size()) {
    throw MachineError(err::kIllegalCall);
  }
  const dospath::Path parsed = dospath::parse(path, dospath::Wildcards::kRefused);
  if (const std::shared_ptr<ImageDrive> image = impl_->drives.image(parsed.drive)) {
    const ImageDrive::Place where = image->locate(parsed.components, err::kFileNotFound);
    checkFilePlace(where);
    if (!where.entry) throw MachineError(err::kFileNotFound);
    // Checked from the directory entry, so an oversized file is refused without being read into
    // memory.
    if (where.entry->size >= dosimage::kSizeLimit) throw MachineError(err::kIllegalCall);
    dosimage::decode(image->read(*where.entry), segment.subspan(offset));
    return;
  }
  dosimage::load(impl_->drives.locate(parsed, err::kFileNotFound), segment.subspan(offset));
}

double Dos::freeSpace(std::string_view driveText) {
  std::string text(driveText);
  // Spaces may stand anywhere in the text, so "b :" becomes "b:"; the letter is made upper case
  // below.
  std::erase(text, ' ');
  if (text.size() != 2 || text[1] != kDriveSeparator ||
      !((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'))) {
    throw MachineError(err::kNoSuchDrive);
  }
  const char letter = dospath::upperAscii(text)[0];
  if (const std::shared_ptr<ImageDrive> image = impl_->drives.image(letter)) {
    return static_cast<double>(image->freeBytes());
  }
  return static_cast<double>(impl_->drives.room(letter).freeBytes());
}

void Dos::makeDirectory(std::string_view path) {
  const dospath::Path parsed = dospath::parse(path, dospath::Wildcards::kRefused);
  if (const std::shared_ptr<ImageDrive> image = impl_->drives.image(parsed.drive)) {
    // A missing folder on the way is a path error here, where the file calls report a missing
    // file.
    const ImageDrive::Place where = image->locate(parsed.components, err::kPathNotFound);
    if (where.isDrive() || where.entry) throw MachineError(err::kPathExists);
    image->makeDirectory(where);
    return;
  }
  const Location where = impl_->drives.locate(parsed, err::kPathNotFound);
  // The order decides the error: an existing name is reported as such even on a read-only drive.
  if (where.isDrive() || where.entry) throw MachineError(err::kPathExists);
  if (where.readOnly) throw MachineError(err::kWriteProtected);
  const std::string hostName = doshost::hostNameOf(where.name);
  if (mkdirat(where.dirFd(), hostName.c_str(), kNewFolderMode) != 0) {
    throw MachineError(folderCreationError(errno));
  }
  // The new folder lasts as its parent's entries do.
  if (fsync(where.dirFd()) != 0) doshost::raiseErrno(errno);
}

void Dos::listDirectory(std::string_view files, TextLayer& text,
                        const std::function<bool()>& stopRequested) {
  // A missing folder on the way means nothing matches.
  const dospath::Path parsed = dospath::parse(files, dospath::Wildcards::kInLastComponent);
  const std::shared_ptr<ImageDrive> image = impl_->drives.image(parsed.drive);
  Listed listed = image ? imageListing(*image, parsed) : folderListing(impl_->drives, parsed);
  std::vector<ListedEntry> matching;
  for (ListedEntry& entry : listed.entries) {
    if (dospath::matches(listed.pattern, entry.name)) matching.push_back(std::move(entry));
  }
  // An empty root folder ends here too, having no dot entries to match.
  if (matching.empty()) throw MachineError(err::kFileNotFound);
  printListing(matching, listed.freeBytes, text, stopRequested);
}

}  // namespace vd
