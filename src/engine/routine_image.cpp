/*
 * Builds the start contents of the routine image in a zeroed array and copies them into the work
 * segment. Cells are named by their segment offsets throughout, and the writer turns these into
 * array indexes, so the engine's own cell constants serve here too. The tile editor then reads and
 * changes the segment's copy, while a new call builds the start values afresh.
 */
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/cells.h"
#include "engine/private/cells.h"
#include "engine/work_segment.h"
#include "generated/version.h"

namespace vd {

namespace {

// The identification block: the name, then the version, zero-filled.
constexpr std::string_view kIdentName = "VELDRAN";
// The strict comparison leaves at least one zero byte after the text within the block.
static_assert(kIdentName.size() + kVersion.size() < cell::kIdentBlock.width);
constexpr int kOrderRows = 8;

// The initial image: cells at their start values, every other byte 0.
class ImageWriter {
 public:
  explicit ImageWriter(std::array<uint8_t, kImageBytes>& image) : image_(image) {}
  // Takes a segment offset, which must lie in 1000h-2523h: 1000h becomes index 0 and 2523h index
  // 5411.
  void setByte(uint16_t offset, uint8_t v) { image_[offset - kImageStart] = v; }
  void setByte(const Cell& c, uint8_t v) { setByte(c.offset, v); }
  void setWord(const Cell& c, uint16_t v) { setWord(c.offset, v); }
  void setWords(const Cell& c, std::initializer_list<uint16_t> values) {
    setWords(c.offset, values);
  }
  // Low byte first, as WorkSegment::word reads it: 1234h is stored as 34h, then 12h.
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
  std::array<uint8_t, kImageBytes>& image_;
};

}  // namespace

std::array<uint8_t, kImageBytes> routineImage() {
  std::array<uint8_t, kImageBytes> image{};
  ImageWriter w(image);

  const std::string identification = std::string(kIdentName) + std::string(kVersion);
  for (size_t i = 0; i < identification.size(); ++i)
    w.setByte(static_cast<uint16_t>(cell::kIdentBlock.offset + i),
              static_cast<uint8_t>(identification[i]));

  // Parameter cells the logic reads or writes.
  w.setByte(cell::kBlockOriginSelector, 4);
  w.setByte(cell::kBlockCount, 4);
  w.setByte(cell::kLastKey, 3);
  w.setByte(cell::kBrushKind, 8);
  w.setByte(cell::kMaskSpan, 8);
  w.setByte(cell::kMaskDoubling, cell::kDoublingOn[0]);
  w.setByte(cell::kMaskDoubling.offset + 1, cell::kDoublingOn[1]);
  w.setWord(cell::kTileAddress, cell::kTileTable.offset);
  w.setWords(cell::kRowList4, {8, 8, 7, 6, 4, 2, 0});
  w.setWords(cell::kRowList5, {8, 8, 8, 8, 0});
  w.setWords(cell::kRowList2, {3, 2, 1, 0});
  w.setWords(cell::kRowList3, {4, 3, 2, 0});

  // Private state and constants of the routines.
  w.setWord(cell::kFillWord, cell::kFillWordValue);
  w.setWord(cell::kColumnOrigin, cell::kColumnOriginStart);
  w.setWord(cell::kEditorTextSegment, cell::kTextSegment);
  w.setWord(cell::kEditorViewOrigin, cell::kViewOriginCell);
  // On the view origin the editor computes row 0. It moves the cursor's cell and byte by separate
  // steps, so both must start at the same place: the view's first digit and the table's first
  // byte.
  w.setWord(cell::kEditorCursorCell, cell::kViewOriginCell);
  w.setWord(cell::kEditorCursorByte, cell::kTileTable.offset);
  w.setByte(cell::kEditorNibbleFlag, cell::kNibbleHigh);
  // Equal to the top set next, so the editor's first redraw scrolls by 0 and leaves the cursor
  // byte alone.
  w.setWord(cell::kEditorViewStart, cell::kTileTable.offset);
  w.setWord(cell::kEditorTop, cell::kTileTable.offset);
  w.setWord(cell::kEditorTableBase, cell::kTileTable.offset);
  w.setByte(cell::kBrushRowCounter, cell::kBrushRowCounterIdle);
  w.setWord(cell::kBrushPrevOffset, cell::kBrushStartOffset);
  w.setWord(cell::kBrushPrevBit, cell::kBrushStartBit);

  // Tile-row order table: row k lists the tile rows of the lines below the pointer, then above.
  for (int k = 0; k < kOrderRows; ++k) {
    const uint16_t row =
        static_cast<uint16_t>(cell::kRowOrderTable.offset + cell::kOrderRowBytes * k);
    for (int i = 0; i < kOrderRows; ++i) {
      // Both halves wrap modulo 8. Row 3 holds 3 4 5 6 7 0 1 2, then 2 1 0 7 6 5 4 3.
      w.setByte(static_cast<uint16_t>(row + i), static_cast<uint8_t>((k + i) % kOrderRows));
      w.setByte(static_cast<uint16_t>(row + kOrderRows + i),
                static_cast<uint8_t>((k + kOrderRows - 1 - i) % kOrderRows));
    }
  }
  return image;
}

// Zero bytes of the image also overwrite what the segment held there; bytes outside the image's
// range stay as they are.
void loadRoutineImage(WorkSegment& segment) {
  const auto image = routineImage();
  for (int i = 0; i < kImageBytes; ++i)
    segment.setByte(static_cast<uint16_t>(kImageStart + i), image[i]);
}

}  // namespace vd
