#include "logic/files/screen_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "formats/file_names.h"
#include "formats/screen_format.h"
#include "logic/files/file_menu.h"
#include "logic/files/file_operation.h"
#include "logic/files/menu_screen.h"
#include "logic/files/palette_file.h"
#include "logic/shared/answers.h"
#include "logic/shared/held_keys.h"
#include "logic/shared/jumps.h"
#include "logic/shared/session.h"
#include "platform/error.h"
#include "platform/machine/machine.h"
#include "platform/pixel_runs.h"
#include "platform/sjis.h"
#include "platform/text_layer.h"

namespace vd {
namespace {

constexpr size_t kHalf = screen_format::kFieldBytes;  // PLT, PLT1
constexpr int kFirstField = 0, kSecondField = 1;

constexpr int kDoneColumn = 6, kDoneRow = 23;
constexpr int kLoadCancelColumn = 0, kLoadCancelRow = 22;
constexpr int kPictureWindowRows = 24;
constexpr size_t kWholePictureBytes = size_t{kScreenWidth} * kScreenHeight;

constexpr int64_t kFreeMin = 261000;  // bytes; a save of a new file needs more than this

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

using Record = std::array<uint8_t, kRecordBytes>;

// The pixel loops run on the picture page itself: with the page just selected there is no window
// mapping and the viewport is the whole screen, so the point query and the point plot come down
// to the page's pixel at the driver's rounding of each coordinate, which is worked out once per
// column and once per row. Whole-number regions give neighbouring columns, a run that is read
// and drawn a plane byte at a time.

// The pixel of each step first, first + 1, ... up to last, as `map` rounds it. Without a window
// mapping a whole-number step is its own pixel, which spares the rounding and the list.
class Steps {
 public:
  template <typename Map>
  Steps(const Graphics& gfx, float first, float last, Map map) {
    if (!gfx.mapped() && first == std::floor(first)) {
      first_ = static_cast<int>(first);
      count_ =
          last >= first ? static_cast<size_t>(static_cast<int>(std::floor(last)) - first_ + 1) : 0;
      return;
    }
    list_.reserve(kScreenWidth);  // a valid region lies on the screen
    for (float s = first; s <= last; s += 1) list_.push_back(map(s));
    count_ = list_.size();
    listed_ = true;
  }

  size_t size() const { return count_; }
  int operator[](size_t i) const { return listed_ ? list_[i] : first_ + static_cast<int>(i); }
  // Each step one pixel right of (or below) the one before it.
  bool consecutive() const {
    if (!listed_) return true;
    for (size_t i = 0; i < count_; ++i) {
      if (list_[i] != list_[0] + static_cast<int>(i)) return false;
    }
    return true;
  }

 private:
  int first_ = 0;
  size_t count_ = 0;
  bool listed_ = false;
  std::vector<int> list_;
};

Steps regionRows(const Graphics& gfx, float first, float last) {
  return Steps(gfx, first, last, [&gfx](float y) { return gfx.mapY(y); });
}

struct Columns {
  Steps x;           // pixel column of each step of the region
  bool run = false;  // x[i] == x[0] + i, all on the screen
};

Columns regionColumns(const Graphics& gfx, float first, float last) {
  Columns c{Steps(gfx, first, last, [&gfx](float x) { return gfx.mapX(x); })};
  const size_t n = c.x.size();
  c.run = n > 0 && c.x[0] >= 0 && c.x[n - 1] < kScreenWidth && c.x.consecutive();
  return c;
}

// Steps from..from + out.size() - 1 of row `row`.
void readSteps(const Page& page, int row, const Columns& c, size_t from, std::span<uint8_t> out) {
  if (c.run) return readRun(page, row, c.x[from], out);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<uint8_t>(page.pixel(c.x[from + i], row));
}

// Draws the palette numbers of file bytes (at most a row of them).
void drawSteps(Page& page, int row, const Columns& c, size_t from, std::span<const uint8_t> bytes) {
  if (c.run) {
    std::array<uint8_t, kScreenWidth> numbers;
    const std::span<uint8_t> run = std::span(numbers).first(bytes.size());
    screen_format::paletteNumbers(bytes, run);
    return writeRun(page, row, c.x[from], run);
  }
  for (size_t i = 0; i < bytes.size(); ++i) {
    page.setPixel(c.x[from + i], row, screen_format::paletteNumberOfByte(bytes[i]));
  }
}

}  // namespace

bool ScreenFile::regionValid() const {
  return screen_format::regionValid(region_.firstX, region_.lastX, region_.firstY, region_.lastY);
}

std::string ScreenFile::askNameAndRegion(std::string_view shortPrompt,
                                         std::string_view longPrompt) {
  std::string name;  // IMNAME
  for (;;) {
    if (isHeld(m_, held::kShift))
      m_.fieldInput(longPrompt, true,
                    {&name, &region_.firstX, &region_.lastX, &region_.firstY, &region_.lastY});
    else
      m_.fieldInput(shortPrompt, true, {&name});
    if (!regionValid()) {
      m_.text.print(shiftJisTexts<Texts>().regionError);
      m_.text.newline();
      resetRegion();
      continue;
    }
    if (name.empty() || name == kCancelText) {
      m_.text.clearWindow();
      throw AbandonFileOperation{};
    }
    if (name.size() <= file_names::kNameMax) return name;
  }
}

void ScreenFile::openImage(const std::string& name) {
  const std::string fileName = name + file_names::kScreenExtension;  // SRENGE1
  m_.dos.openRecordFile(menu_.path(fileName), kImageFile);
  m_.dos.bindFields(kImageFile, {kHalf, kHalf});
}

bool ScreenFile::openExistingImage(const std::string& name) {
  if (!m_.dos.openExistingRecordFile(menu_.path(name + file_names::kScreenExtension), kImageFile))
    return false;
  m_.dos.bindFields(kImageFile, {kHalf, kHalf});
  return true;
}

void ScreenFile::toPicture() {
  m_.gfx.selectPages(0, 0);
  m_.text.setWindow(0, kPictureWindowRows, false);
  m_.text.clearWindow();
}

void ScreenFile::toEditScreen() {
  screen_.redraw();
  resetRegion();
}

void ScreenFile::completed(const std::string& name) {
  TextLayer& t = m_.text;
  t.setCursorVisible(false);
  t.locate(kDoneColumn, kDoneRow);
  t.print(shiftJisTexts<Texts>().done);
  session_.setPictureName(name);
  screen_.showNames();
}

void ScreenFile::save() {
  operation_.run([&] {
    menu_.askDriveAndDirectory();
    const std::string name = askNameAndRegion(shiftJisTexts<Texts>().savePrompt,
                                              shiftJisTexts<Texts>().saveRegionPrompt);
    const DriveHold sameFolder(m_.dos);  // the picture and its palette side by side
    openImage(name);
    if (m_.dos.recordCount(kImageFile) > 0)
      overwriteQuestion();
    else
      menu_.freeSpaceCheck(kFreeMin);
    // A palette file that cannot be written stops the save before the picture is rewritten. An
    // image file that cannot be written stops it at its first record (a region has one at least),
    // before the palette is reached.
    if (m_.dos.isWritable(kImageFile)) paletteFile_.openForSave(name);
    transfer(
        name, [this] { writePixels(); }, [this] { paletteFile_.writeLevels(); });
  });
}

void ScreenFile::transfer(const std::string& name, const std::function<void()>& pixels,
                          const std::function<void()>& palette) {
  toPicture();
  pixels();
  m_.dos.close(kImageFile);
  toEditScreen();
  palette();
  completed(name);
}

void ScreenFile::overwriteQuestion() {
  m_.text.print(shiftJisTexts<Texts>().overwrite);
  m_.text.newline();
  if (isYes(m_.keyWait(1))) return;
  throw AbandonFileOperation{};
}

// The stream is gathered a record at a time; full records are written together, before anything
// else can happen (a STOP reaching its handler, the last record), so that the file is at every
// point what writing each record as soon as it is full leaves, and a failing write stops the save
// at the same record.
void ScreenFile::writePixels() {
  record_ = 0;
  const Page& picture = m_.gfx.drawing();
  const Columns columns = regionColumns(m_.gfx, region_.firstX, region_.lastX);
  std::vector<uint8_t>& full = gathered_;  // full records not yet written
  full.clear();
  full.reserve(kWholePictureBytes);
  const auto writeFull = [&] {
    if (full.empty()) return;
    writeRecords(full);
    full.clear();
  };
  Record record;
  size_t filled = 0;
  const Steps rows = regionRows(m_.gfx, region_.firstY, region_.lastY);
  for (size_t r = 0; r < rows.size(); ++r) {
    const int row = rows[r];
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
    m_.breathe(writeFull);
  }
  writeFull();
  if (filled == 0) return;
  // The last record: fields as long as what is left (screen_format::lastFields).
  const screen_format::LastFields last = screen_format::lastFields(filled);
  m_.dos.bindFields(kImageFile, {last.first, last.second});
  writeRecord(std::span(record).first(filled));
}

void ScreenFile::writeRecords(std::span<const uint8_t> records) {
  Dos& dos = m_.dos;
  try {
    dos.recordWriteRun(kImageFile, record_ + 1, records);
  } catch (...) {
    record_ = static_cast<int16_t>(dos.lastRecord(kImageFile) + 1);  // the record that failed
    throw;
  }
  record_ = static_cast<int16_t>(dos.lastRecord(kImageFile));
}

void ScreenFile::writeRecord(std::span<const uint8_t> stream) {
  const std::string_view bytes(reinterpret_cast<const char*>(stream.data()), stream.size());
  const std::string_view firstField = bytes.substr(0, kHalf);            // GPH
  const std::string_view secondField = bytes.substr(firstField.size());  // GPH1
  Dos& dos = m_.dos;
  record_ += 1;
  dos.leftFill(kImageFile, kFirstField, firstField);
  dos.rightFill(kImageFile, kSecondField, secondField);
  dos.recordWrite(kImageFile, record_);
  record_ = static_cast<int16_t>(dos.lastRecord(kImageFile));
}

void ScreenFile::load() {
  operation_.run([&] {
    loadQuestion();
    menu_.askDriveAndDirectory();
    const std::string name = askNameAndRegion(shiftJisTexts<Texts>().loadPrompt,
                                              shiftJisTexts<Texts>().loadRegionPrompt);
    const DriveHold sameFolder(m_.dos);
    // A name that is not on the drive has no data, and loading it makes no file.
    if (!openExistingImage(name)) throw MachineError(err::kNoData);
    const double records = m_.dos.recordCount(kImageFile);  // MAX
    if (records == 0) throw MachineError(err::kNoData);
    transfer(
        name, [this, records] { drawPixels(records); }, [this, &name] { paletteFile_.read(name); });
  });
}

void ScreenFile::loadQuestion() {
  m_.text.clearWindow();
  m_.text.print(shiftJisTexts<Texts>().saveFirst);
  m_.text.newline();
  for (;;) {
    const std::string k = m_.keyWait(1);
    if (isNo(k)) return;
    if (isYes(k)) {
      m_.text.locate(kLoadCancelColumn, kLoadCancelRow);
      m_.text.print(shiftJisTexts<Texts>().loadCancelled);
      throw AbandonFileOperation{};
    }
  }
}

// The next record is read only when its first byte is needed, so the drawing stops at once where
// the stream ends. Records are drawn from where the file read them ahead, as many at a time as a
// row takes; the record buffer and the last record number are made what reading each record
// leaves them only where something can see them: before a STOP reaches its handler, and before a
// record that must be read on its own.
void ScreenFile::drawPixels(double records) {
  record_ = 0;
  Page& picture = m_.gfx.drawing();
  const Columns columns = regionColumns(m_.gfx, region_.firstX, region_.lastX);
  std::span<const uint8_t> bytes;  // the held record's, then those read ahead after it
  size_t used = kRecordBytes;      // bytes of the held record already drawn: none is held yet
  int64_t unread = 0;              // the held record, when only the read-ahead has it
  const auto catchUp = [&] {
    if (unread == 0) return;
    m_.dos.recordRead(kImageFile, unread);
    unread = 0;
    bytes = m_.dos.recordBuffer(kImageFile);
  };
  const Steps rows = regionRows(m_.gfx, region_.firstY, region_.lastY);
  for (size_t r = 0; r < rows.size(); ++r) {
    const int row = rows[r];
    for (size_t done = 0; done < columns.x.size();) {
      if (used == kRecordBytes) {
        record_ += 1;
        if (record_ > records) return;
        if (bytes.size() > kRecordBytes) {
          bytes = bytes.subspan(kRecordBytes);
          unread = record_;
        } else {
          bytes = m_.dos.recordPeek(kImageFile, record_);
          if (bytes.empty()) {
            catchUp();
            bytes = readRecord();
          } else {
            unread = record_;
            // Not beyond the records the file had when it was opened.
            const auto left = static_cast<size_t>(records - record_ + 1) * kRecordBytes;
            bytes = bytes.first(std::min(bytes.size(), left));
          }
        }
        used = 0;
      }
      const size_t n = std::min(columns.x.size() - done, bytes.size() - used);
      drawSteps(picture, row, columns, done, bytes.subspan(used, n));
      done += n;
      used += n;
      // The record of the last byte drawn is the held one now.
      const size_t passed = (used - 1) / kRecordBytes;
      if (passed > 0) {
        record_ = static_cast<int16_t>(record_ + passed);
        unread = record_;
        bytes = bytes.subspan(passed * kRecordBytes);
        used -= passed * kRecordBytes;
      }
    }
    m_.breathe(catchUp);
  }
}

std::span<const uint8_t> ScreenFile::readRecord() {
  Dos& dos = m_.dos;
  dos.recordRead(kImageFile, record_);
  record_ = static_cast<int16_t>(dos.lastRecord(kImageFile));
  return dos.recordBuffer(kImageFile);
}

}  // namespace vd
