#include "platform/dos/memory_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/dos/replacement_file.h"
#include "platform/error.h"

namespace vd::dosimage {
namespace {

// Refuses exactly where writing the old file in place would be refused (its mode, an immutable
// flag, a read-only mount), and reads what the new file is to keep.
replacement::OldFile writableOldFile(const Location& where) {
  struct stat st {};
  const doshost::Fd fd =
      doshost::openRegularFile(where.dirFd(), where.entry->hostName, O_WRONLY, &st);
  if (!fd.valid()) doshost::raiseErrno(errno);
  return replacement::oldFileOf(st);
}

void check(int error) {
  if (error != 0) doshost::raiseErrno(error);
}

// A name that is not a plain file cannot be a memory image; a folder is refused as the host
// refuses it (EISDIR), for a load and a save alike.
void checkNotFolderOrLink(const Location& where) {
  if (where.isDrive()) throw MachineError(err::kBadFileName);
  if (!where.entry) return;
  if (where.entry->kind == doshost::EntryKind::kDirectory) {
    throw MachineError(doshost::errorFromErrno(EISDIR));
  }
  if (where.entry->kind == doshost::EntryKind::kOther) throw MachineError(err::kBadFileName);
}

}  // namespace

void save(Location where, std::span<const uint8_t> bytes) {
  checkNotFolderOrLink(where);
  if (where.readOnly) throw MachineError(err::kWriteProtected);
  const replacement::OldFile old = where.entry ? writableOldFile(where) : replacement::OldFile{};
  const std::vector<uint8_t> image = encode(bytes);
  where.room.ensure(where.entry ? where.entry->size : 0, image.size());

  // An existing file keeps its host spelling; a new one gets the upper-case name.
  const std::string target = where.entry ? where.entry->hostName : doshost::hostNameOf(where.name);
  replacement::TempFile temp;
  check(temp.create(where.dirFd(), old));
  check(temp.writeAll(image));
  check(temp.finish());
  check(temp.replace(target));
}

void load(const Location& where, std::span<uint8_t> room) {
  checkNotFolderOrLink(where);
  if (!where.entry) throw MachineError(err::kFileNotFound);
  const doshost::Fd fd = doshost::openRegularFile(where.dirFd(), where.entry->hostName, O_RDONLY);
  if (!fd.valid()) doshost::raiseErrno(errno);
  struct stat st {};
  if (fstat(fd.get(), &st) != 0) doshost::raiseErrno(errno);
  const auto size = static_cast<uint64_t>(st.st_size);
  if (size >= kSizeLimit) throw MachineError(err::kIllegalCall);

  std::vector<uint8_t> image(size);
  // A file shorter than it said ends early: EIO, an I/O error.
  if (const int e = doshost::readAll(fd.get(), image); e != 0) doshost::raiseErrno(e);
  decode(image, room);
}

std::vector<uint8_t> encode(std::span<const uint8_t> bytes) {
  std::vector<uint8_t> image(bytes.begin(), bytes.end());
  image.push_back(kEndByte);
  return image;
}

std::span<const uint8_t> contents(std::span<const uint8_t> image) {
  return !image.empty() && image.back() == kEndByte ? image.first(image.size() - 1) : image;
}

void decode(std::span<const uint8_t> image, std::span<uint8_t> room) {
  if (image.size() >= kSizeLimit) throw MachineError(err::kIllegalCall);
  const std::span<const uint8_t> bytes = contents(image);
  std::copy_n(bytes.begin(), std::min(bytes.size(), room.size()), room.begin());
}

}  // namespace vd::dosimage
