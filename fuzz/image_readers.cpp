// The disk image readers on arbitrary images: container layouts (raw, FDI, D88), boot sectors,
// allocation tables, directories and chains. Byte 0 chooses what is done; the rest is the image
// file. Every image is opened as a drive; when that works, every file and folder of the root
// and its folders is listed and read, and with bit 0 of byte 0 set, files are written, replaced
// and a folder made. Nothing may crash or hang; the image file keeps its size (no write lands
// outside it), and a file written without an error reads back as written.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "memory_file.h"
#include "platform/dos/disk_image.h"
#include "platform/dos/dos.h"
#include "platform/text_layer.h"
#include "support/error_of.h"

namespace {

using namespace vd;

constexpr uint8_t kWrite = 0x01;
constexpr int kSegmentBytes = 0x10000;

bool succeeds(const std::function<void()>& action) { return test::errorOf(action) == 0; }

void readEverything(Dos& dos, TextLayer& text, const std::string& folder, int depth) {
  succeeds([&] { dos.listDirectory(folder + "*.*", text, [] { return false; }); });
  std::vector<uint8_t> segment(kSegmentBytes);
  for (const char* name : {"A.PTN", "B.P16", "B.C16", "D"}) {
    const std::string path = folder + name;
    succeeds([&] { dos.memoryLoad(path, segment, 0); });
    succeeds([&] {
      dos.openRecordFile(path, 1);
      dos.bindFields(1, {256});
      for (int r = 1; r <= dos.recordCount(1) && r < 300; ++r) dos.recordRead(1, r);
    });
    succeeds([&] { dos.close(1); });
    if (depth == 0) readEverything(dos, text, path + "\\", depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  fuzz::MemoryFile file("image");
  if (!file.hold(data + 1, size - 1)) return 0;
  const std::string path = file.path();
  {
    const DiskImage::Opened opened = DiskImage::open(path, 1, true);
    FUZZ_CHECK(opened.image || !opened.problem.empty());
  }
  Dos dos;
  dos.mapDrive('A', {path, false, std::nullopt});
  TextLayer text;
  readEverything(dos, text, "A:\\", 0);
  if (mode & kWrite) {
    std::vector<uint8_t> segment(kSegmentBytes);
    for (size_t i = 0; i < segment.size(); ++i) segment[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> back(kSegmentBytes, 0);
    for (const char* name : {"A:\\A.PTN", "A:\\NEW.PTN", "A:\\D\\NEW.PTN"}) {
      if (succeeds([&] { dos.memorySave(name, segment, 0, 3000); }) &&
          succeeds([&] { dos.memoryLoad(name, back, 0); })) {
        FUZZ_CHECK(std::equal(back.begin(), back.begin() + 3000, segment.begin()));
      }
    }
    succeeds([&] { dos.makeDirectory("A:\\NEWDIR"); });
    succeeds([&] {
      dos.openRecordFile("A:\\B.P16", 1);
      dos.bindFields(1, {256});
      for (int r = 1; r <= 20; ++r) dos.recordWrite(1, r);
    });
    succeeds([&] { dos.close(1); });
    readEverything(dos, text, "A:\\", 0);
  }
  FUZZ_CHECK(lseek(file.fd(), 0, SEEK_END) == static_cast<off_t>(size - 1));
  return 0;
}
