#include "platform/dos/replacement_journal.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/dos/temp_files.h"

namespace vd::replacement {
namespace {

// The journal is a list of fields, each ended by a NUL (which no name can hold): the format's
// name, then four fields for each move, then the end mark.
constexpr std::string_view kFormat = "veldran journal 1";
constexpr std::string_view kEndMark = "end";
constexpr char kFieldEnd = '\0';
constexpr size_t kFieldsPerMove = 4;  // temporary file, target, its inode, its size in bytes
constexpr size_t kFramingFields = 2;  // the format's name and the end mark
constexpr size_t kMostBytes = 8192;   // a few moves of the longest names

// A move as a journal lists it: the temporary file is known by its inode and size as well, so
// that a file a later process of the same id left under the same name is never taken for it.
struct Entry {
  std::string_view temp, target;
  uint64_t inode = 0, bytes = 0;
};

void addField(std::string& text, std::string_view field) {
  text += field;
  text += kFieldEnd;
}

bool isPlainName(std::string_view name) {
  return !name.empty() && name.size() <= NAME_MAX && name != "." && name != ".." &&
         name.find('/') == std::string_view::npos && !dostemp::isTempName(name);
}

std::optional<uint64_t> numberIn(std::string_view text) {
  uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// The moves a journal of `writer` lists, or nothing for any text that is not such a journal.
std::optional<std::vector<Entry>> entriesOf(std::string_view text, pid_t writer) {
  if (text.empty() || text.back() != kFieldEnd) return std::nullopt;
  std::vector<std::string_view> fields;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find(kFieldEnd, start);
    fields.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (fields.size() < kFramingFields + kFieldsPerMove ||
      (fields.size() - kFramingFields) % kFieldsPerMove != 0 || fields.front() != kFormat ||
      fields.back() != kEndMark) {
    return std::nullopt;
  }
  std::vector<Entry> entries;
  for (size_t i = 1; i + 1 < fields.size(); i += kFieldsPerMove) {
    const std::string_view temp = fields[i], target = fields[i + 1];
    const std::optional<uint64_t> inode = numberIn(fields[i + 2]), bytes = numberIn(fields[i + 3]);
    const auto listed = [&](const Entry& e) { return e.temp == temp || e.target == target; };
    if (dostemp::writerOf(temp) != writer || !isPlainName(target) || !inode || !bytes ||
        std::any_of(entries.begin(), entries.end(), listed)) {
      return std::nullopt;
    }
    entries.push_back({temp, target, *inode, *bytes});
  }
  return entries;
}

std::optional<std::string> textOf(int fd, const struct stat& st) {
  if (static_cast<uint64_t>(st.st_size) > kMostBytes) return std::nullopt;
  std::string text(static_cast<size_t>(st.st_size), kFieldEnd);
  const std::span<uint8_t> bytes(reinterpret_cast<uint8_t*>(text.data()), text.size());
  if (doshost::readAll(fd, bytes) != 0) return std::nullopt;
  return text;
}

enum class Found { kMoved, kThere, kOther };

// Whether the listed file was moved already, is still there, or something else has its name.
Found find(int dirFd, const Entry& e) {
  const std::string temp(e.temp);
  struct stat st {};
  if (fstatat(dirFd, temp.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? Found::kMoved : Found::kOther;
  }
  const bool same =
      S_ISREG(st.st_mode) && st.st_ino == e.inode && static_cast<uint64_t>(st.st_size) == e.bytes;
  return same ? Found::kThere : Found::kOther;
}

void removeEntry(int dirFd, const std::string& name) {
  unlinkat(dirFd, name.c_str(), 0);
  fsync(dirFd);
}

}  // namespace

int Journal::write(int dirFd, std::span<const Move> moves) {
  dirFd_ = dirFd;
  std::string text;
  addField(text, kFormat);
  for (const Move& m : moves) {
    struct stat st {};
    if (fstatat(dirFd, m.file.name().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    addField(text, m.file.name());
    addField(text, m.target);
    addField(text, std::to_string(st.st_ino));
    addField(text, std::to_string(st.st_size));
  }
  addField(text, kEndMark);
  if (text.size() > kMostBytes) return E2BIG;

  TempFile file;
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  if (const int e = file.create(dirFd, {}); e != 0) return e;
  if (const int e = file.writeAll(bytes); e != 0) return e;
  if (const int e = file.finish(); e != 0) return e;
  const std::string name = dostemp::journalNameFor(file.name());
  // Complete under its name once the rename and the folder are on disk.
  if (const int e = file.replace(name); e != 0) {
    removeEntry(dirFd, name);
    return e;
  }
  name_ = name;
  held_ = doshost::Fd(openat(dirFd, name_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (held_.valid()) dostemp::markInUse(held_.get());
  return 0;
}

void Journal::remove() {
  removeEntry(dirFd_, name_);
  held_ = doshost::Fd();
}

Failure replaceTogether(int dirFd, std::span<const Move> moves) {
  Journal journal;
  if (const int e = journal.write(dirFd, moves); e != 0) return {e, 0};
  for (size_t i = 0; i < moves.size(); ++i) {
    const Move& m = moves[i];
    if (renameat(dirFd, m.file.name().c_str(), dirFd, m.target.c_str()) != 0) {
      const int e = errno;
      if (i == 0) {
        journal.remove();  // nothing moved: the old files stay, the temporary files go
      } else {
        for (const Move& rest : moves.subspan(i)) rest.file.keep();
      }
      return {e, i};
    }
    m.file.keep();
  }
  // The journal goes only once every move is on disk; one that a crash brings back lists
  // only files that were moved, and the sweep removes it.
  if (fsync(dirFd) != 0) return {errno, moves.size() - 1};
  journal.remove();
  return {};
}

bool settleJournal(int dirFd, const std::string& name, pid_t writer) {
  struct stat st {};
  const doshost::Fd fd = doshost::openRegularFile(dirFd, name, O_RDONLY, &st);
  if (!fd.valid() || st.st_uid != geteuid() || flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    return false;
  }
  struct stat named {};  // another sweep may have completed and replaced it meanwhile
  if (fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_ino != st.st_ino)
    return false;

  const std::optional<std::string> text = textOf(fd.get(), st);
  const std::optional<std::vector<Entry>> entries = text ? entriesOf(*text, writer) : std::nullopt;
  // The moves are made in order: the files still there are the last ones listed.
  bool valid = entries.has_value();
  std::vector<Entry> toMove;
  for (const Entry& e : entries ? *entries : std::vector<Entry>{}) {
    const Found found = find(dirFd, e);
    if (found == Found::kOther || (found == Found::kMoved && !toMove.empty())) valid = false;
    if (found == Found::kThere) toMove.push_back(e);
  }
  if (!valid) {
    removeEntry(dirFd, name);
    return true;
  }
  for (const Entry& e : toMove) {
    const std::string temp(e.temp), target(e.target);
    if (renameat(dirFd, temp.c_str(), dirFd, target.c_str()) != 0) return false;
  }
  if (fsync(dirFd) != 0) return false;
  removeEntry(dirFd, name);
  return true;
}

}  // namespace vd::replacement
