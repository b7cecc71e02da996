/*
 * Builds the start state of the engine routines as a byte array and copies it into the work
 * segment. A small writer places values by segment offset in a zeroed array, so a cell not set
 * here starts at 0. The routines later read and change the same cells in the segment, not in the
 * array.
 */
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/private_cells.h"
#include "engine/work_segment.h"
#include "generated/version.h"

namespace vd {

namespace {

// The identification block: the name, then the version, zero-filled.
constexpr std::string_view kIdentName = "VELDRAN";
// The strict comparison keeps at least one zero byte after the text: 7 name characters leave room
// for a version of at most 3 in the 11 bytes.
static_assert(kIdentName.size() + kVersion.size() < seg::kIdentBytes);
constexpr int kOrderRows = 8;

// The initial image: cells at their start values, every other byte 0.
class ImageWriter {
 public:
  // Offsets are segment offsets and must lie within the image; 1084h lands at index 84h.
  explicit ImageWriter(std::array<uint8_t, seg::kImageBytes>& image) : image_(image) {}
  void setByte(uint16_t offset, uint8_t v) { image_[offset - seg::kImageStart] = v; }
  // Low byte first, as WorkSegment::word reads it: 0BFAh is stored as FAh, then 0Bh.
  void setWord(uint16_t offset, uint16_t v) {
    setByte(offset, static_cast<uint8_t>(v));
    setByte(static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(v >> 8));
  }
  void setWords(uint16_t offset, std::initializer_list<uint16_t> values) {
    for (uint16_t v : values) {
      setWord(offset, v);
      offset += 2;
    }
  }

 private:
  std::array<uint8_t, seg::kImageBytes>& image_;
};

}  // namespace

std::array<uint8_t, seg::kImageBytes> routineImage() {
  std::array<uint8_t, seg::kImageBytes> image{};
  ImageWriter w(image);

  const std::string identification = std::string(kIdentName) + std::string(kVersion);
  for (size_t i = 0; i < identification.size(); ++i)
    w.setByte(static_cast<uint16_t>(seg::kIdentBlock + i), static_cast<uint8_t>(identification[i]));

  // Parameter cells the logic reads or writes.
  w.setByte(seg::kBlockOriginSelector, 4);
  w.setByte(seg::kBlockCount, 4);
  w.setByte(seg::kLastKey, 3);
  w.setByte(seg::kBrushKind, 8);
  w.setByte(seg::kMaskSpan, 8);
  w.setByte(seg::kMaskDoubling, seg::kDoublingOn[0]);
  w.setByte(seg::kMaskDoubling + 1, seg::kDoublingOn[1]);
  w.setWord(seg::kTileAddress, seg::kTileTable);
  w.setWords(seg::kSizeList4, {8, 8, 7, 6, 4, 2, 0});
  w.setWords(seg::kSizeList5, {8, 8, 8, 8, 0});
  w.setWords(seg::kSizeList2, {3, 2, 1, 0});
  w.setWords(seg::kSizeList3, {4, 3, 2, 0});

  // Private state and constants of the routines.
  w.setWord(seg::kFillWord, seg::kFillWordValue);
  w.setWord(seg::kColumnOrigin, seg::kColumnOriginStart);
  w.setWord(seg::kEditorTextSegment, seg::kTextSegment);
  // The editor's cells must agree with each other. Cursor cell equal to view origin means row 0,
  // the zeroed nibble column goes with the high-nibble flag, and the cursor byte is the first byte
  // in view.
  w.setWord(seg::kEditorViewOrigin, seg::kViewOriginCell);
  w.setWord(seg::kEditorCursorCell, seg::kViewOriginCell);
  w.setWord(seg::kEditorCursorByte, seg::kTileTable);
  w.setByte(seg::kEditorNibbleFlag, seg::kNibbleHigh);
  w.setWord(seg::kEditorViewStart, seg::kTileTable);
  w.setWord(seg::kEditorTop, seg::kTileTable);
  w.setWord(seg::kEditorTableBase, seg::kTileTable);
  w.setByte(seg::kBrushRowCounter, seg::kBrushRowCounterIdle);
  // 4B1Ah is 19226 = 80 * 240 + 26, and 26 * 8 + 7 gives x = 215.
  w.setWord(seg::kBrushPrevOffset, seg::kBrushStartOffset);
  w.setWord(seg::kBrushPrevBit, seg::kBrushStartBit);

  // Tile-row order table: row k lists the tile rows of the lines below the pointer, then above.
  for (int k = 0; k < kOrderRows; ++k) {
    // Row 3 reads 3 4 5 6 7 0 1 2, then 2 1 0 7 6 5 4 3. Adding kOrderRows before subtracting
    // keeps the remainder from going negative.
    const uint16_t row = static_cast<uint16_t>(seg::kRowOrderTable + seg::kOrderRowBytes * k);
    for (int i = 0; i < kOrderRows; ++i) {
      w.setByte(static_cast<uint16_t>(row + i), static_cast<uint8_t>((k + i) % kOrderRows));
      w.setByte(static_cast<uint16_t>(row + kOrderRows + i),
                static_cast<uint8_t>((k + kOrderRows - 1 - i) % kOrderRows));
    }
  }
  return image;
}

// Resets routine state along with the parameters; the tile table and save buffer lie above the
// image and keep their contents.
void loadRoutineImage(WorkSegment& segment) {
  const auto image = routineImage();
  for (int i = 0; i < seg::kImageBytes; ++i)
    segment.setByte(static_cast<uint16_t>(seg::kImageStart + i), image[i]);
}

}  // namespace vd
