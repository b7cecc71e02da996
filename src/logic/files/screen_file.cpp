#include "logic/files/screen_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "logic/files/pixel_runs.h"
#include "logic/files/screen_format.h"
#include "logic/held_keys.h"
#include "logic/jumps.h"
#include "logic/program_state.h"
#include "platform/error.h"
#include "platform/sjis.h"

namespace vd {
namespace {

constexpr size_t kHalf = 128;  // bytes of PLT and of PLT1, which together are the whole record
constexpr int kFirstField = 0, kSecondField = 1;

constexpr int kDoneColumn = 6, kDoneRow = 23;
constexpr int kLoadCancelColumn = 0, kLoadCancelRow = 22;
constexpr int kPictureWindowRows = 24;
constexpr size_t kWholePictureBytes = size_t{kScreenWidth} * kScreenHeight;

const char* const kCancelText = "~";
constexpr float kFreeMin = 261000;  // bytes; a save of a new file needs more than this

struct Texts {
  std::string savePrompt = sj("ｽｸﾘｰﾝﾃﾞｰﾀｦ保存ｼﾏｽ｡ﾌｧｲﾙ名");
  std::string saveRegionPrompt = sj("ｽｸﾘｰﾝﾃﾞｰﾀｦ保存ｼﾏｽ｡ﾌｧｲﾙ名,X1,X2,Y1,Y2");
  std::string loadPrompt = sj("ｽｸﾘｰﾝﾃﾞｰﾀｦﾛｰﾄﾞｼﾏｽ｡ﾌｧｲﾙ名");
  std::string loadRegionPrompt = sj("ｽｸﾘｰﾝﾃﾞｰﾀｦﾛｰﾄﾞｼﾏｽ｡ﾌｧｲﾙ名,X1,X2,Y1,Y2");
  std::string regionError = sj("ｴﾗｰ:初期画面ｻｲｽﾞﾆﾓﾄﾞﾘﾏｽ.");
  std::string overwrite =
      sj("同名のファイルがあります。上書きしますか？［Ｙ］キー｜"
         "上書きしない［Ｎ］キーのどちらかを押してください。");
  std::string saveFirst = sj("ﾓﾄﾉｶﾞｿﾞｳｦ保存ｼﾏｽ?{Yes<ｰY or No<ｰN}");
  std::string loadCancelled = sj("ﾛｰﾄﾞ中止");
  std::string done = sj("完了");
};

bool isYes(const std::string& k) { return k == "Y" || k == "y"; }
bool isNo(const std::string& k) { return k == "N" || k == "n"; }

using Record = std::array<uint8_t, kRecordBytes>;

// The palette numbers that a record's bytes draw: a byte from CP up is drawn as its CP-th part.
// Files the program writes hold no such byte, so a record without one is used as it is.
const uint8_t* paletteNumbers(const Record& record, Record& divided) {
  // CP being a power of 2, all bytes are below it exactly when all their bits together are.
  static_assert(std::has_single_bit(unsigned{ScreenFile::CP}));
  uint8_t all = 0;
  for (uint8_t b : record) all |= b;
  if (all < ScreenFile::CP) return record.data();
  std::transform(record.begin(), record.end(), divided.begin(), screen_format::paletteNumberOfByte);
  return divided.data();
}

// The pixel loops run on the picture page itself: with the page just selected there is no window
// mapping and the viewport is the whole screen, so the point query and the point plot come down
// to the page's pixel at the driver's rounding of each coordinate, which is worked out once per
// column and once per row. Whole-number regions give neighbouring columns, a run that is read
// and drawn a plane byte at a time.
struct Columns {
  std::vector<int> x;  // pixel column of each step of the region
  bool run = false;    // x[i] == x[0] + i, all on the screen
};

Columns regionColumns(const Graphics& gfx, float first, float last) {
  Columns c;
  for (float x = first; x <= last; x += 1) c.x.push_back(gfx.mapX(x));
  c.run = !c.x.empty() && c.x.front() >= 0 && c.x.back() < kScreenWidth;
  for (size_t i = 0; c.run && i < c.x.size(); ++i) {
    c.run = c.x[i] == c.x.front() + static_cast<int>(i);
  }
  return c;
}

// Steps from..from + out.size() - 1 of row `row`.
void readSteps(const Page& page, int row, const Columns& c, size_t from, std::span<uint8_t> out) {
  if (c.run) return readRun(page, row, c.x[from], out);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<uint8_t>(page.pixel(c.x[from + i], row));
}

void drawSteps(Page& page, int row, const Columns& c, size_t from,
               std::span<const uint8_t> numbers) {
  if (c.run) return writeRun(page, row, c.x[from], numbers);
  for (size_t i = 0; i < numbers.size(); ++i) page.setPixel(c.x[from + i], row, numbers[i]);
}

}  // namespace

bool ScreenFile::regionValid() const { return screen_format::regionValid(XF, XE, YF, YE); }

void ScreenFile::resetRegion() {
  XF = screen_format::kFirstX;
  XE = screen_format::kLastX;
  YF = screen_format::kFirstY;
  YE = screen_format::kLastY;
}

void ScreenFile::askNameAndRegion(std::string_view shortPrompt, std::string_view longPrompt) {
  Machine& m = p_.m;
  for (;;) {
    if (isHeld(m, held::kShift))
      m.fieldInput(longPrompt, true, {&IMNAME, &XF, &XE, &YF, &YE});
    else
      m.fieldInput(shortPrompt, true, {&IMNAME});
    if (!regionValid()) {
      m.text.print(shiftJisTexts<Texts>().regionError);
      m.text.newline();
      resetRegion();
      continue;
    }
    if (IMNAME.empty() || IMNAME == kCancelText) {
      m.text.clearWindow();
      throw AbandonFileOperation{};
    }
    if (IMNAME.size() <= FileMenu::kNameMax) break;
  }
  SIMNAME2 = IMNAME;
}

void ScreenFile::openImage() {
  SRENGE1 = IMNAME + kExtension;
  p_.m.dos.openRecordFile(p_.menu.path(SRENGE1), kFile);
  p_.m.dos.bindFields(kFile, {kHalf, kHalf});
}

void ScreenFile::toPicture() {
  p_.m.gfx.selectPages(0, 0);
  p_.m.text.setWindow(0, kPictureWindowRows, false);
  p_.m.text.clearWindow();
}

void ScreenFile::toEditScreen() {
  p_.edit.redraw();
  resetRegion();
}

void ScreenFile::completed() {
  TextLayer& t = p_.m.text;
  t.setCursorVisible(false);
  t.locate(kDoneColumn, kDoneRow);
  t.print(shiftJisTexts<Texts>().done);
  p_.session.setPictureName(SIMNAME2);
  p_.edit.showNames();
}

void ScreenFile::save() {
  p_.fileOperation.run([&] {
    p_.menu.askDriveAndDirectory();
    askNameAndRegion(shiftJisTexts<Texts>().savePrompt, shiftJisTexts<Texts>().saveRegionPrompt);
    const DriveHold sameFolder(p_.m.dos);  // the picture and its palette side by side
    SF = 0;
    openImage();
    if (p_.m.dos.recordCount(kFile) > 0)
      overwriteQuestion();
    else
      p_.menu.freeSpaceCheck(kFreeMin);
    // A palette file that cannot be written stops the save before the picture is rewritten. An
    // image file that cannot be written stops it at its first record (a region has one at least),
    // with the image file left open, before the palette is reached.
    if (p_.m.dos.isWritable(kFile)) {
      try {
        p_.paletteFile.openForSave();
      } catch (const MachineError&) {
        p_.m.dos.close(kFile);
        throw;
      }
    }
    transfer(&ScreenFile::writePixels, &PaletteFile::writeLevels);
  });
}

void ScreenFile::transfer(void (ScreenFile::*pixels)(), void (PaletteFile::*palette)()) {
  toPicture();
  (this->*pixels)();
  p_.m.dos.close(kFile);
  toEditScreen();
  (p_.paletteFile.*palette)();
  completed();
}

void ScreenFile::overwriteQuestion() {
  Machine& m = p_.m;
  m.text.print(shiftJisTexts<Texts>().overwrite);
  m.text.newline();
  if (isYes(m.keyWait(1))) return;
  m.dos.close(kFile);
  throw AbandonFileOperation{};
}

// The stream is gathered a record at a time; full records are written together, before anything
// else can happen (a STOP reaching its handler, the last record), so that the file is at every
// point what writing each record as soon as it is full leaves, and a failing write stops the save
// at the same record.
void ScreenFile::writePixels() {
  Machine& m = p_.m;
  REC = 0;
  const Page& picture = m.gfx.drawing();
  const Columns columns = regionColumns(m.gfx, XF, XE);
  std::vector<uint8_t> full;  // full records not yet written
  full.reserve(kWholePictureBytes);
  const auto writeFull = [&] {
    if (full.empty()) return;
    writeRecords(full);
    full.clear();
  };
  Record record;
  size_t filled = 0;
  for (float y = YF; y <= YE; y += 1) {
    const int row = m.gfx.mapY(y);
    for (size_t done = 0; done < columns.x.size();) {
      const size_t n = std::min(columns.x.size() - done, record.size() - filled);
      readSteps(picture, row, columns, done, std::span(record).subspan(filled, n));
      filled += n;
      done += n;
      if (filled == record.size()) {
        full.insert(full.end(), record.begin(), record.end());
        filled = 0;
      }
    }
    m.breathe(writeFull);
  }
  writeFull();
  if (filled == 0) return;
  // The last record: fields as long as what is left; the buffer keeps the previous record's
  // bytes after them.
  ST = static_cast<int16_t>(std::min(filled, kHalf));
  ST1 = static_cast<int16_t>(filled - ST);
  m.dos.bindFields(kFile, {ST, ST1});
  writeRecord(std::span(record).first(filled));
}

void ScreenFile::writeRecords(std::span<const uint8_t> records) {
  Dos& dos = p_.m.dos;
  try {
    dos.recordWriteRun(kFile, REC + 1, records);
  } catch (...) {
    REC = static_cast<int16_t>(dos.lastRecord(kFile) + 1);  // the record that failed
    throw;
  }
  REC = static_cast<int16_t>(dos.lastRecord(kFile));
}

void ScreenFile::writeRecord(std::span<const uint8_t> stream) {
  const std::string_view bytes(reinterpret_cast<const char*>(stream.data()), stream.size());
  const std::string_view GPH = bytes.substr(0, kHalf);
  const std::string_view GPH1 = bytes.substr(GPH.size());
  Dos& dos = p_.m.dos;
  REC += 1;
  dos.leftFill(kFile, kFirstField, GPH);
  dos.rightFill(kFile, kSecondField, GPH1);
  dos.recordWrite(kFile, REC);
  REC = static_cast<int16_t>(dos.lastRecord(kFile));
}

void ScreenFile::load() {
  p_.fileOperation.run([&] {
    loadQuestion();
    p_.menu.askDriveAndDirectory();
    askNameAndRegion(shiftJisTexts<Texts>().loadPrompt, shiftJisTexts<Texts>().loadRegionPrompt);
    const DriveHold sameFolder(p_.m.dos);
    SF = 1;
    openImage();
    MAX = static_cast<float>(p_.m.dos.recordCount(kFile));
    if (MAX == 0) {
      p_.m.dos.close(kFile);
      throw MachineError(err::kNoData);
    }
    transfer(&ScreenFile::drawPixels, &PaletteFile::read);
  });
}

void ScreenFile::loadQuestion() {
  Machine& m = p_.m;
  m.text.clearWindow();
  m.text.print(shiftJisTexts<Texts>().saveFirst);
  m.text.newline();
  for (;;) {
    const std::string k = m.keyWait(1);
    if (isNo(k)) return;
    if (isYes(k)) {
      m.text.locate(kLoadCancelColumn, kLoadCancelRow);
      m.text.print(shiftJisTexts<Texts>().loadCancelled);
      throw AbandonFileOperation{};
    }
  }
}

// The next record is read only when its first byte is needed, so the drawing stops at once where
// the stream ends.
void ScreenFile::drawPixels() {
  Machine& m = p_.m;
  REC = 0;
  Page& picture = m.gfx.drawing();
  const Columns columns = regionColumns(m.gfx, XF, XE);
  // Fields PLT and PLT1 lie one after the other over the whole record buffer.
  const Record& record = m.dos.recordBuffer(kFile);
  Record divided;
  const uint8_t* numbers = nullptr;  // the held record's palette numbers
  size_t used = record.size();       // bytes of the held record already drawn: none is held yet
  for (float y = YF; y <= YE; y += 1) {
    const int row = m.gfx.mapY(y);
    for (size_t done = 0; done < columns.x.size();) {
      if (used == record.size()) {
        if (!nextRecord()) return;
        numbers = paletteNumbers(record, divided);
        used = 0;
      }
      const size_t n = std::min(columns.x.size() - done, record.size() - used);
      drawSteps(picture, row, columns, done, std::span(numbers + used, n));
      used += n;
      done += n;
    }
    m.breathe();
  }
}

bool ScreenFile::nextRecord() {
  REC += 1;
  if (REC > MAX) return false;
  Dos& dos = p_.m.dos;
  dos.recordRead(kFile, REC);
  REC = static_cast<int16_t>(dos.lastRecord(kFile));
  return true;
}

}  // namespace vd
