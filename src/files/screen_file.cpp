/*
 * Saves a rectangle of the picture page to a record file, one byte per pixel in row order, and
 * loads it back. Both directions ask for a name and perhaps a region, open the file, switch to the
 * picture page, run the pixel loop, then close the file and return to the edit screen before
 * handling the palette file. The region, record number, half flag and position are members shared
 * by these steps. The file stores no dimensions, so a load needs the width used for the save if
 * the rows are to line up.
 */
#include "files/screen_file.h"

#include <vector>

#include "platform/error.h"
#include "platform/sjis.h"
#include "shell/program_state.h"

namespace vd {
namespace {

constexpr int kHalf = 128;                       // bytes of PLT and of PLT1
constexpr int kFirstHalf = 0, kSecondHalf = -1;  // FLG
constexpr int kFirstField = 0, kSecondField = 1;

constexpr float kFullXF = 0, kFullXE = 639, kFullYF = 0, kFullYE = 399;
constexpr float kMaxXF = 638, kMaxYF = 398;  // a region is at least 2 x 2 pixels
constexpr float kMinLast = 1;                // least XE and YE

constexpr uint8_t kShiftAlone = 191;  // key group 8 with only SHIFT down
constexpr int kDoneColumn = 6, kDoneRow = 23;
constexpr int kLoadCancelColumn = 0, kLoadCancelRow = 22;
constexpr int kPictureWindowRows = 24;
constexpr int kEditWindowTop = 19, kEditWindowRows = 5;

const char* const kImageExtension = ".p16";
const char* const kCancelText = "~";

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
// Built on first use, so the strings are converted once and not during static initialisation.
const Texts& texts() {
  static const Texts t;
  return t;
}

bool isYes(const std::string& k) { return k == "Y" || k == "y"; }
bool isNo(const std::string& k) { return k == "N" || k == "n"; }

}  // namespace

bool ScreenFile::regionValid() const {
  return XF >= 0 && XF <= kMaxXF && XE >= kMinLast && XE <= kFullXE && YF >= 0 && YF <= kMaxYF &&
         YE >= kMinLast && YE <= kFullYE && XF < XE && YF < YE;
}

void ScreenFile::resetRegion() {
  XF = kFullXF;
  XE = kFullXE;
  YF = kFullYF;
  YE = kFullYE;
}

// SHIFT is sampled anew on each pass. The region is checked before the name, so a cancel typed
// with a bad region first brings the error and another prompt. A name that is too long just asks
// again.
void ScreenFile::askNameAndRegion(std::string_view shortPrompt, std::string_view longPrompt) {
  Machine& m = p_.m;
  for (;;) {
    if (m.scanGroup(group::kModifiers) == kShiftAlone)
      m.fieldInput(longPrompt, true, {&IMNAME, &XF, &XE, &YF, &YE});
    else
      m.fieldInput(shortPrompt, true, {&IMNAME});
    if (!regionValid()) {
      m.text.print(texts().regionError);
      m.text.newline();
      resetRegion();
      continue;
    }
    if (IMNAME.empty() || IMNAME == kCancelText) {
      m.text.clearWindow();
      // The flow counts on this call not returning; an empty name would otherwise pass the length
      // test below and be opened.
      p_.shell.leaveFileOperation();
    }
    if (IMNAME.size() <= FileMenu::kNameMax) break;
  }
  // SIMNAME takes this name only in completed(), so an abandoned operation leaves it as it was.
  SIMNAME2 = IMNAME;
}

void ScreenFile::openImage() {
  SRENGE1 = IMNAME + kImageExtension;
  p_.m.dos.openRecordFile(p_.menu.path(SRENGE1), kFile);
  p_.m.dos.bindFields(kFile, {kHalf, kHalf});
}

// Has to come before the pixel loops, which take their target from gfx.drawing().
void ScreenFile::toPicture() {
  p_.m.gfx.selectPages(0, 0);
  p_.m.text.setWindow(0, kPictureWindowRows, false);
  p_.m.text.clearWindow();
}

void ScreenFile::toEditScreen() {
  p_.m.gfx.selectPages(1, 1);
  p_.edit.draw();
  p_.m.text.setWindow(kEditWindowTop, kEditWindowRows, true);
  // Must follow the pixel loops, which still read the region; the next short prompt then covers
  // the whole screen.
  resetRegion();
}

void ScreenFile::completed() {
  TextLayer& t = p_.m.text;
  t.setCursorVisible(false);
  t.locate(kDoneColumn, kDoneRow);
  t.print(texts().done);
  SIMNAME = SIMNAME2;
  p_.edit.showNames();
}

void ScreenFile::save() {
  p_.shell.fileOperation([&] {
    p_.menu.askDriveAndDirectory();
    askNameAndRegion(texts().savePrompt, texts().saveRegionPrompt);
    SF = 0;
    openImage();
    // Only a file without records gets the free space check; one with records gets the question
    // instead.
    if (p_.m.dos.recordCount(kFile) > 0)
      overwriteQuestion();
    else
      p_.menu.freeSpaceCheck();
    toPicture();
    writePixels();
    p_.m.dos.close(kFile);
    toEditScreen();
    p_.paletteFile.save();
    completed();
    p_.shell.leaveFileOperation();
  });
}

void ScreenFile::overwriteQuestion() {
  Machine& m = p_.m;
  m.text.print(texts().overwrite);
  m.text.newline();
  // Any key other than Y or y declines. The file is already open at this point, so declining must
  // close it.
  if (isYes(m.keyWait(1))) return;
  m.dos.close(kFile);
  p_.shell.leaveFileOperation();
}

// The pixel loops run on the picture page itself: with the page just selected there is no window
// mapping and the viewport is the whole screen, so the point query and the point plot come down
// to the page's pixel at the driver's rounding of each coordinate, which is worked out once per
// column and once per row.
std::vector<int> ScreenFile::regionColumns() const {
  std::vector<int> columns;
  // Both ends are included: XF = 10 and XE = 12 give three columns.
  for (float x = XF; x <= XE; x += 1) columns.push_back(p_.m.gfx.mapX(x));
  return columns;
}

// Fills GPH with 128 pixels, then GPH1 with 128, and writes a record when the second is full. The
// full screen has 640 * 400 = 256000 pixels, exactly 1000 records, so nothing is left over. A
// region of 200 pixels leaves 128 and 72 for the shortened last record.
void ScreenFile::writePixels() {
  Machine& m = p_.m;
  N = 0;
  REC = 0;
  FLG = kFirstHalf;
  GPH.clear();
  GPH1.clear();
  GPH.reserve(kHalf);
  GPH1.reserve(kHalf);
  const Page& picture = m.gfx.drawing();
  const std::vector<int> columns = regionColumns();
  for (float y = YF; y <= YE; y += 1) {
    const int row = m.gfx.mapY(y);
    for (int column : columns) {
      (FLG == kFirstHalf ? GPH : GPH1) += static_cast<char>(picture.pixel(column, row));
      N += 1;
      if (N == kHalf) {
        N = 0;
        FLG = FLG == kFirstHalf ? kSecondHalf : kFirstHalf;
        if (FLG == kFirstHalf) writeRecord();
      }
    }
    m.breathe();
  }
  if (GPH.empty() && GPH1.empty()) return;
  // The last record: fields as long as what is left; the buffer keeps the previous record's
  // bytes after them.
  ST = static_cast<int16_t>(GPH.size());
  ST1 = static_cast<int16_t>(GPH1.size());
  m.dos.bindFields(kFile, {ST, ST1});
  writeRecord();
}

// The texts are exactly as long as their bound fields, so the fill direction makes no difference.
// Clearing both afterwards is what lets writePixels tell whether a partial record remains.
void ScreenFile::writeRecord() {
  Dos& dos = p_.m.dos;
  REC += 1;
  dos.leftFill(kFile, kFirstField, GPH);
  dos.rightFill(kFile, kSecondField, GPH1);
  dos.recordWrite(kFile, REC);
  REC = static_cast<int16_t>(dos.lastRecord(kFile));
  GPH.clear();
  GPH1.clear();
}

void ScreenFile::load() {
  p_.shell.fileOperation([&] {
    loadQuestion();
    p_.menu.askDriveAndDirectory();
    askNameAndRegion(texts().loadPrompt, texts().loadRegionPrompt);
    SF = 1;
    openImage();
    MAX = static_cast<float>(p_.m.dos.recordCount(kFile));
    if (MAX == 0) {
      p_.m.dos.close(kFile);
      p_.shell.raise(err::kNoData);
    }
    toPicture();
    drawPixels();
    p_.m.dos.close(kFile);
    toEditScreen();
    p_.paletteFile.read();
    completed();
    p_.shell.leaveFileOperation();
  });
}

// Yes means the current picture should be saved first, so the load is given up; No goes on, and
// other keys are ignored.
void ScreenFile::loadQuestion() {
  Machine& m = p_.m;
  m.text.clearWindow();
  m.text.print(texts().saveFirst);
  m.text.newline();
  for (;;) {
    const std::string k = m.keyWait(1);
    if (isNo(k)) return;
    if (isYes(k)) {
      m.text.locate(kLoadCancelColumn, kLoadCancelRow);
      m.text.print(texts().loadCancelled);
      p_.shell.leaveFileOperation();
    }
  }
}

void ScreenFile::drawPixels() {
  Machine& m = p_.m;
  N = 1;
  REC = 0;
  FLG = kFirstHalf;
  Page& picture = m.gfx.drawing();
  const std::vector<int> columns = regionColumns();
  for (float y = YF; y <= YE; y += 1) {
    const int row = m.gfx.mapY(y);
    for (int column : columns) {
      int value;
      // A file shorter than the region ends the drawing here; the remaining pixels keep their
      // colours and load() carries on as usual.
      if (!nextByte(value)) return;
      // Divides once and drops the fraction: were CP 16, a byte of 53 would become 3.
      if (value >= CP) value /= static_cast<int>(CP);
      picture.setPixel(column, row, value);
    }
    m.breathe();
  }
}

// N runs from 1 to 128 within a half. Byte 129 is therefore N = 1 of PLT1 and needs no read, while
// byte 257 fetches record 2. Past record MAX it returns false and leaves value unset.
bool ScreenFile::nextByte(int& value) {
  if (N == 1 && FLG == kFirstHalf) {  // no record held yet, or all 256 bytes used
    REC += 1;
    if (REC > MAX) return false;
    Dos& dos = p_.m.dos;
    dos.recordRead(kFile, REC);
    REC = static_cast<int16_t>(dos.lastRecord(kFile));
    PLT = dos.fieldText(kFile, kFirstField);
    PLT1 = dos.fieldText(kFile, kSecondField);
  }
  const std::string& half = FLG == kFirstHalf ? PLT : PLT1;
  // The cast keeps bytes above 127 positive where char is signed.
  value = static_cast<uint8_t>(half[static_cast<size_t>(N) - 1]);
  N += 1;
  if (N > kHalf) {
    N = 1;
    FLG = FLG == kFirstHalf ? kSecondHalf : kFirstHalf;
  }
  return true;
}

}  // namespace vd
