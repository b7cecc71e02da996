// The painter's file readers on arbitrary file contents, driven the way a person drives them:
// a started program, the load prompts answered with typed keys. The first byte chooses the
// reader; its bit 0 even:
//   pattern file: the rest is the content of F.PTN. The load may change the tile table and nothing
//   else of the work segment; the DOS memory load itself must store exactly the file's bytes.
// odd: screen image with its palette:
//   byte 1 bit 0: type a region (with SHIFT) from bytes 2-9 (four 16-bit numbers); bit 1: write
//   a palette file. Bytes 10-11: the length of F.p16's content, which follows; the rest is F.C16.
//   The load may draw only the region, with the file's pixel numbers, and set only the palette
//   the palette file holds.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "logic/program/program_state.h"
#include "platform/dos/dos.h"
#include "platform/dos/memory_image.h"
#include "platform/error.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/text_layer.h"
#include "support/paced_host.h"
#include "support/temp_folder.h"

namespace {

using namespace vd;
namespace fs = std::filesystem;

// The answers come once the typed-key queue has been empty for a few input queries, so that a
// prompt that discards typed-ahead keys still sees them; a reader that asks on and on gives up.
constexpr test::Pacing kAnswering{.emptyQueries = 4, .giveUpAfter = 64};

// A started program on the pattern-edit screen with drive A: in the process's scratch folder.
// Start-up takes most of a run's time, so the program starts once and what the readers change
// is put back before each input.
class Painter {
 public:
  explicit Painter(const fs::path& driveA) {
    host.answer("\r");  // ends the title
    p.startup.run();
    m.dos.mapDrive('A', {driveA, false, std::nullopt});
    m.gfx.selectPages(1, 1);
    p.editScreen.draw();
    start_ = std::make_unique<Start>(
        Start{m.gfx.page(0), m.gfx.page(1), {}, p.palette.table(), p.tileStrings});
    std::copy(p.seg.bytes().begin(), p.seg.bytes().end(), start_->segment.begin());
  }

  void reset() {
    m.dos.closeAll();
    m.keys.releaseAll();
    m.keys.discardTyped();
    m.gfx.page(0) = start_->page0;
    m.gfx.page(1) = start_->page1;
    std::copy(start_->segment.begin(), start_->segment.end(), p.seg.bytes().begin());
    p.palette.loadTable(start_->palette);
    p.tileStrings = start_->tiles;
    p.screen.resetRegion();
    p.session.setPictureName(kNewName);
    p.session.setPatternName(kNewName);
    m.gfx.selectPages(1, 1);
    m.text.setWindow(kEditWindowTop, kEditWindowRows, true);
    m.text.clearWindow();
  }

  // Runs a reader to its end: back to the pattern-edit key loop, or out of answers.
  void run(void (Painter::*reader)()) {
    host.answer("\r");  // for the file-error handler, should one come
    try {
      (this->*reader)();
    } catch (const test::InputRanOut&) {
    }
    host.forgetAnswers();
  }
  void loadPattern() { p.pattern.load(); }
  void loadScreen() { p.screen.load(); }

  test::PacedHost host{kAnswering};
  Machine m{host};
  ProgramState p{m};

 private:
  static constexpr const char* kNewName = "new";
  static constexpr int kEditWindowTop = 19, kEditWindowRows = 5;

  struct Start {
    Page page0, page1;
    std::array<uint8_t, kSegmentBytes> segment;
    PaletteModel::Table palette;
    TileStrings tiles;
  };
  std::unique_ptr<Start> start_;
};

constexpr std::string_view kName = "F";
constexpr int kGuns = 3;
constexpr int kPixelsPerNumber = 16;  // file bytes from 16 up are drawn as their sixteenths

void writeHost(const fs::path& path, std::span<const uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The bytes a memory image stores: the file without a last end byte, cut to the room.
std::span<const uint8_t> imageBytes(std::span<const uint8_t> file, size_t room) {
  if (!file.empty() && file.back() == dosimage::kEndByte) file = file.first(file.size() - 1);
  return file.first(std::min(file.size(), room));
}

void checkMemoryLoad(Dos& dos, std::span<const uint8_t> file) {
  std::vector<uint8_t> segment(kSegmentBytes, 0xEE);
  const std::vector<uint8_t> before = segment;
  try {
    dos.memoryLoad("A:\\F.PTN", segment, cell::kTileTable.offset);
  } catch (const MachineError&) {
    FUZZ_CHECK(segment == before);
    return;
  }
  const std::span<const uint8_t> image = imageBytes(file, kSegmentBytes - cell::kTileTable.offset);
  const auto stored = segment.begin() + cell::kTileTable.offset;
  FUZZ_CHECK(std::equal(segment.begin(), stored, before.begin()));
  FUZZ_CHECK(std::equal(image.begin(), image.end(), stored));
  FUZZ_CHECK(std::equal(stored + image.size(), segment.end(),
                        before.begin() + cell::kTileTable.offset + image.size()));
}

void fuzzPattern(Painter& painter, const fs::path& drive, std::span<const uint8_t> file) {
  writeHost(drive / "F.PTN", file);
  checkMemoryLoad(painter.m.dos, file);

  ProgramState& p = painter.p;
  const std::vector<uint8_t> before(p.seg.bytes().begin(), p.seg.bytes().end());
  painter.host.answer("A\r");
  painter.host.answer("\r");
  painter.host.answer(std::string(kName) + "\r");
  painter.run(&Painter::loadPattern);

  // A load that got to its end shows the name; one that failed left the table as it was.
  std::vector<uint8_t> expected = before;
  if (p.session.patternName() == kName) {
    const std::span<const uint8_t> image = imageBytes(file, kTileTableBytes);
    std::copy(image.begin(), image.end(), expected.begin() + cell::kTileTable.offset);
  }
  FUZZ_CHECK(std::equal(expected.begin(), expected.end(), p.seg.bytes().begin()));
}

struct Region {
  int x1 = 0, x2 = kScreenWidth - 1, y1 = 0, y2 = kScreenHeight - 1;
};

// Numbers that fall inside the screen and a little outside it.
constexpr int kRegionSpread = 700, kRegionBelow = 20;
int regionNumber(const uint8_t* two) {
  return (two[0] | two[1] << 8) % kRegionSpread - kRegionBelow;
}

bool isValid(const Region& r) {
  return r.x1 >= 0 && r.x1 < r.x2 && r.x2 < kScreenWidth && r.y1 >= 0 && r.y1 < r.y2 &&
         r.y2 < kScreenHeight;
}

// A record file's bytes as records read them: whole records, the last one padded with zeros.
std::vector<uint8_t> asRecords(std::span<const uint8_t> file) {
  std::vector<uint8_t> records(file.begin(), file.end());
  records.resize((file.size() + kRecordBytes - 1) / kRecordBytes * kRecordBytes, 0);
  return records;
}

constexpr size_t kScreenHeaderBytes = 12;
constexpr size_t kRegionAt = 2, kLengthAt = 10;
constexpr uint8_t kTypeRegion = 1 << 0, kWritePalette = 1 << 1;

void fuzzScreen(Painter& painter, const fs::path& drive, std::span<const uint8_t> input) {
  if (input.size() < kScreenHeaderBytes) return;
  const uint8_t flags = input[1];
  Region typed;
  typed.x1 = regionNumber(&input[kRegionAt]);
  typed.x2 = regionNumber(&input[kRegionAt + 2]);
  typed.y1 = regionNumber(&input[kRegionAt + 4]);
  typed.y2 = regionNumber(&input[kRegionAt + 6]);
  const std::span<const uint8_t> rest = input.subspan(kScreenHeaderBytes);
  const size_t imageLength =
      std::min<size_t>(input[kLengthAt] | input[kLengthAt + 1] << 8, rest.size());
  const std::span<const uint8_t> image = rest.first(imageLength);
  const std::span<const uint8_t> palette = rest.subspan(imageLength);
  writeHost(drive / "F.P16", image);
  if (flags & kWritePalette) writeHost(drive / "F.C16", palette);

  ProgramState& p = painter.p;
  const Page before = painter.m.gfx.page(0);
  const PaletteModel::Table paletteBefore = p.palette.table();
  test::PacedHost& host = painter.host;
  host.answer("n");  // do not save the picture first
  host.answer("A\r");
  const std::string name(kName);
  if (flags & kTypeRegion) {
    host.answer("\r", {key::kShift});
    host.answer(name + "," + std::to_string(typed.x1) + "," + std::to_string(typed.x2) + "," +
                std::to_string(typed.y1) + "," + std::to_string(typed.y2) + "\r");
  } else {
    host.answer("\r");
  }
  host.answer(name + "\r");  // asked again, without SHIFT, after a region that does not fit
  painter.run(&Painter::loadScreen);

  // The region drawn: the typed one if it fits, else the whole screen.
  const Region region = (flags & kTypeRegion) && isValid(typed) ? typed : Region{};
  const std::vector<uint8_t> stream = asRecords(image);
  Page expected = before;
  size_t at = 0;
  for (int y = region.y1; y <= region.y2 && at < stream.size(); ++y) {
    for (int x = region.x1; x <= region.x2 && at < stream.size(); ++x, ++at) {
      const int v = stream[at];
      expected.setPixel(x, y, v >= kPixelsPerNumber ? v / kPixelsPerNumber : v);
    }
  }
  FUZZ_CHECK(painter.m.gfx.page(0).plane == expected.plane);

  // The palette comes from the palette file's first record, when the load got to its end and
  // that file has one.
  PaletteModel::Table paletteExpected = paletteBefore;
  const bool completed = p.session.pictureName() == kName;
  FUZZ_CHECK(completed == !image.empty());
  if (completed && (flags & kWritePalette) && !palette.empty()) {
    const std::vector<uint8_t> levels = asRecords(palette);
    for (int e = 0; e < PaletteModel::kEntries; ++e)
      for (int g = 0; g < kGuns; ++g) paletteExpected[e][g] = levels[kGuns * e + g];
  }
  FUZZ_CHECK(p.palette.table() == paletteExpected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const test::TempFolder scratch("veldran-fuzz-files");
  static const fs::path drive = scratch.path() / "A";
  static const bool made = fs::create_directory(drive);
  static const auto painter = std::make_unique<Painter>(drive);
  (void)made;
  if (size == 0) return 0;
  for (const fs::directory_entry& e : fs::directory_iterator(drive)) fs::remove(e.path());
  painter->reset();
  const std::span<const uint8_t> input(data, size);
  if ((data[0] & 1) == 0) {
    fuzzPattern(*painter, drive, input.subspan(1));
  } else {
    fuzzScreen(*painter, drive, input);
  }
  return 0;
}
