// DOS paths (Shift-JIS) on arbitrary bytes: the path checker's results stay inside the drive and
// read back the same, and the DOS services that take a path never touch anything outside the
// drive's folder, links included. The first byte chooses which services run (one bit each), the
// rest is the path.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "fuzz_check.h"
#include "platform/dos/dos.h"
#include "platform/dos/path.h"
#include "platform/error.h"
#include "platform/text_layer.h"
#include "support/temp_folder.h"

namespace {

using namespace vd;
namespace fs = std::filesystem;

// What lies outside the drives; a service that follows a link or climbs out would change it or
// bring its bytes in.
const std::string kSecret = "\x7F-outside-secret-\x7F";
constexpr uint64_t kDriveCapacity = 1 << 20;
constexpr size_t kSegmentBytes = 0x10000;  // what memory images are loaded into
constexpr int kSavedBytes = 16;
constexpr int kRecord = 1;
constexpr int kFileNumber = 1;

enum Service : uint8_t {
  kMakeDirectory = 1 << 0,
  kListDirectory = 1 << 1,
  kRecordFile = 1 << 2,
  kMemorySave = 1 << 3,
  kMemoryLoad = 1 << 4,
  kFreeSpace = 1 << 5,
};
constexpr uint8_t kWrites = kMakeDirectory | kRecordFile | kMemorySave;

void writeHost(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(folder))
    names.insert(e.path().filename().string());
  return names;
}

// What lstat tells of a host entry; any change to it, or to the entries of a folder, shows here.
struct Stamp {
  ino_t inode;
  nlink_t links;
  off_t size;
  timespec modified, changed;

  static Stamp of(const fs::path& path) {
    struct stat st {};
    FUZZ_CHECK(lstat(path.c_str(), &st) == 0);
    return {st.st_ino, st.st_nlink, st.st_size, st.st_mtim, st.st_ctim};
  }
  bool operator==(const Stamp& o) const {
    return inode == o.inode && links == o.links && size == o.size && same(modified, o.modified) &&
           same(changed, o.changed);
  }
  static bool same(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
  }
};

// root/drives/A (writable, with a capacity) and root/drives/B (write-protected) beside
// root/sentinel (an empty folder) and root/outside/SECRET.BIN. Drive A holds links that lead
// out, to the folder and to the file. Everything but drive A must stay exactly as it is.
class Drives {
 public:
  Drives() : scratch_("veldran-fuzz-dos") {
    const fs::path& root = scratch_.path();
    a_ = root / "drives" / "A";
    const fs::path b = root / "drives" / "B";
    const fs::path sentinel = root / "sentinel";
    const fs::path secret = root / "outside" / "SECRET.BIN";
    fs::create_directories(a_ / "SUB");
    fs::create_directories(b);
    fs::create_directories(sentinel);
    fs::create_directories(secret.parent_path());
    writeHost(secret, kSecret);
    fs::create_directory_symlink("../../sentinel", a_ / "OUT");
    fs::create_symlink("../../outside/SECRET.BIN", a_ / "LEAK.PTN");
    fs::create_directory_symlink("../../../sentinel", a_ / "SUB" / "UP");
    fs::create_symlink("../../../outside/SECRET.BIN", a_ / "SUB" / "leak.p16");
    writeHost(b / "RO.PTN", "read-only");
    restoreFiles();
    keepA_ = namesIn(a_);
    keepSub_ = namesIn(a_ / "SUB");
    // Host time stamps have a coarse clock: let it tick once, so that any later change shows.
    std::this_thread::sleep_for(kClockTick);
    for (const fs::path& p :
         {root, root / "drives", sentinel, secret.parent_path(), secret, b, b / "RO.PTN"})
      outside_.emplace_back(p, Stamp::of(p));
  }

  void mapInto(Dos& dos) const {
    dos.mapDrive('A', {a_, false, kDriveCapacity});
    dos.mapDrive('B', {b_(), true, std::nullopt});
  }

  // Nothing outside drive A changed. Drive A is put back as it was after services that write.
  void checkAndReset(bool wrote) {
    for (const auto& [path, stamp] : outside_) FUZZ_CHECK(Stamp::of(path) == stamp);
    if (!wrote) return;
    removeAllBut(a_, keepA_);
    removeAllBut(a_ / "SUB", keepSub_);
    restoreFiles();
  }

 private:
  static constexpr std::chrono::milliseconds kClockTick{20};

  fs::path b_() const { return a_.parent_path() / "B"; }
  void restoreFiles() const {
    writeHost(a_ / "DATA.BIN", "data of drive A");
    writeHost(a_ / "SUB" / "INNER.P16", std::string(300, '\x05'));
    writeHost(a_ / "日本.PTN", "named in kanji");
  }
  static void removeAllBut(const fs::path& folder, const std::set<std::string>& keep) {
    for (const std::string& name : namesIn(folder))
      if (!keep.contains(name)) fs::remove_all(folder / name);  // a link itself, not its target
  }

  test::TempFolder scratch_;
  fs::path a_;
  std::set<std::string> keepA_, keepSub_;
  std::vector<std::pair<fs::path, Stamp>> outside_;
};

// Searched with libc, whose loops are not traced, to keep each run short.
bool holdsSecret(std::span<const uint8_t> bytes) {
  return memmem(bytes.data(), bytes.size(), kSecret.data(), kSecret.size()) != nullptr;
}

// A path the checker gave, written out again.
std::string joined(const dospath::Path& p) {
  std::string text = std::string(1, p.drive) + ":";
  for (const std::string& c : p.components) text += "\\" + c;
  return text;
}

bool samePath(const dospath::Path& a, const dospath::Path& b) {
  return a.drive == b.drive && a.components == b.components;
}

// Parses in one mode; false if refused (56, the only error it may raise).
bool parsed(std::string_view text, dospath::Wildcards mode, dospath::Path& out) {
  try {
    out = dospath::parse(text, mode);
    return true;
  } catch (const MachineError& e) {
    FUZZ_CHECK(e.number == err::kBadFileName);
    return false;
  }
}

void checkPath(std::string_view text, dospath::Wildcards mode) {
  dospath::Path p;
  if (!parsed(text, mode, p)) return;
  FUZZ_CHECK(p.drive >= 'A' && p.drive <= 'Z');
  for (size_t i = 0; i < p.components.size(); ++i) {
    const std::string& c = p.components[i];
    const bool last = i + 1 == p.components.size();
    FUZZ_CHECK(c != "." && c != "..");
    FUZZ_CHECK(dospath::isValidComponent(c, last ? mode : dospath::Wildcards::kRefused));
    FUZZ_CHECK(dospath::upperAscii(c) == c);
    const dospath::Name83 name = dospath::split83(c);
    FUZZ_CHECK(dospath::matches("*.*", name));
    if (!dospath::hasWildcards(c)) FUZZ_CHECK(dospath::matches(c, name));
  }
  dospath::Path again;
  FUZZ_CHECK(parsed(joined(p), mode, again) && samePath(p, again));
}

void checkPathText(std::string_view text) {
  checkPath(text, dospath::Wildcards::kRefused);
  checkPath(text, dospath::Wildcards::kInLastComponent);
  // What is accepted without wildcards is accepted, the same, where they are allowed.
  dospath::Path strict, loose;
  if (parsed(text, dospath::Wildcards::kRefused, strict)) {
    FUZZ_CHECK(parsed(text, dospath::Wildcards::kInLastComponent, loose) &&
               samePath(strict, loose));
  }
}

template <typename F>
void service(F&& f) {
  try {
    f();
  } catch (const MachineError&) {
  }
}

void runServices(Dos& dos, uint8_t which, std::string_view path) {
  static std::array<uint8_t, kSegmentBytes> segment;
  segment.fill(0xEE);
  if (which & kMakeDirectory) service([&] { dos.makeDirectory(path); });
  if (which & kListDirectory) {
    TextLayer text;
    service([&] { dos.listDirectory(path, text, [] { return false; }); });
  }
  if (which & kRecordFile) {
    service([&] {
      dos.openRecordFile(path, kFileNumber);
      service([&] { dos.recordRead(kFileNumber, kRecord); });
      FUZZ_CHECK(!holdsSecret(dos.recordBuffer(kFileNumber)));
      service([&] { dos.recordWrite(kFileNumber, kRecord); });
    });
    dos.closeAll();
  }
  if (which & kMemorySave) service([&] { dos.memorySave(path, segment, 0, kSavedBytes); });
  if (which & kMemoryLoad) {
    service([&] { dos.memoryLoad(path, segment, 0); });
    FUZZ_CHECK(!holdsSecret(segment));
  }
  if (which & kFreeSpace) service([&] { dos.freeSpace(path); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Drives drives;
  static Dos dos;
  static const bool mapped = (drives.mapInto(dos), true);
  (void)mapped;
  if (size == 0) return 0;
  const std::string_view path(reinterpret_cast<const char*>(data + 1), size - 1);
  checkPathText(path);
  runServices(dos, data[0], path);
  drives.checkAndReset(data[0] & kWrites);
  return 0;
}
