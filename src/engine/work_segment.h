#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "platform/program_port.h"

namespace vd {

constexpr uint16_t kWorkSegment = 0x9000;  // its PC-9801 segment, as the program names it

// Layout of the work segment.
namespace seg {
constexpr uint16_t kImageStart = 0x1000;
constexpr int kImageBytes = 5412;  // 1000h-2523h
constexpr uint16_t kTileTable = 0x2600;
constexpr int kTileBytes = 32;
constexpr int kTileCount = 32;
constexpr int kTileTableBytes = kTileBytes * kTileCount;  // 2600h-29FFh
constexpr uint16_t kSaveBuffer = 0x3000;                  // 4 planes x 2048 bytes
constexpr int kSavePlaneBytes = 2048;

// Parameter cells of the routine image.
constexpr uint16_t kIdentBlock = 0x1084;  // 1084h-108Eh, read by nothing
constexpr int kIdentBytes = 11;
constexpr uint16_t kPanelOffset = 0x1090;          // word
constexpr uint16_t kFillWord = 0x10BE;             // word FFFFh
constexpr uint16_t kBlockCounter = 0x10C0;         // word
constexpr uint16_t kPreviewOrigin = 0x10C2;        // word
constexpr uint16_t kColumnOrigin = 0x10C4;         // word 0BFAh
constexpr uint16_t kCurrentOrigin = 0x10C6;        // word
constexpr uint16_t kBlockOriginSelector = 0x10DA;  // byte: 4 column origin, 2 preview origin
constexpr uint16_t kBlockCount = 0x10E8;           // byte
constexpr uint16_t kGridState = 0x1290;            // 1290h-1299h
constexpr uint16_t kLastKey = 0x13E0;              // byte
constexpr uint16_t kRegisterSave = 0x13E2;         // 13E2h-13F1h
constexpr uint16_t kEditorState = 0x17A0;          // 17A0h-17B7h
constexpr uint16_t kFirstTileIndex = 0x17B8;       // byte
constexpr uint16_t kBrushRowCounter = 0x1B40;      // byte
constexpr uint16_t kBankCell = 0x1B64;             // byte: 4 x bank
constexpr uint16_t kSwatchCell = 0x1B65;           // byte
constexpr uint16_t kBrushKind = 0x1B69;            // byte
constexpr uint16_t kMaskSpan = 0x1D66;             // byte
constexpr uint16_t kMaskDoubling = 0x1DEA;         // 2 bytes: D0h E0h on, 90h 90h off
constexpr uint16_t kResumeCell = 0x1F28;           // byte
constexpr uint16_t kSwatchCentres = 0x1FB0;        // 17 x (x word, y word)
constexpr int kSwatchCentreEntries = 17;
constexpr uint16_t kFirstTileCopy = 0x20C8;  // byte
constexpr uint16_t kTileAddress = 0x20D3;    // word
constexpr uint16_t kBrushWordList = 0x2100;  // words
constexpr uint16_t kSizeList4 = 0x2110;      // 8, 8, 7, 6, 4, 2, 0
constexpr uint16_t kSizeList5 = 0x2120;      // 8, 8, 8, 8, 0
constexpr uint16_t kSizeList2 = 0x2130;      // 3, 2, 1, 0
constexpr uint16_t kSizeList3 = 0x2140;      // 4, 3, 2, 0
constexpr uint16_t kRowOrderTable = 0x23F0;  // 8 x 16 bytes

constexpr uint8_t kDoublingOn[2] = {0xD0, 0xE0};
constexpr uint8_t kDoublingOff[2] = {0x90, 0x90};
constexpr uint8_t kEscKey = 27;
}  // namespace seg

// The 64 KiB work segment shared by the logic and the engine routines (little-endian words).
class WorkSegment {
 public:
  uint8_t byte(uint16_t offset) const { return bytes_[offset]; }
  void setByte(uint16_t offset, uint8_t v) { bytes_[offset] = v; }
  uint16_t word(uint16_t offset) const {
    return static_cast<uint16_t>(bytes_[offset] | (bytes_[static_cast<uint16_t>(offset + 1)] << 8));
  }
  void setWord(uint16_t offset, uint16_t v) {
    bytes_[offset] = static_cast<uint8_t>(v);
    bytes_[static_cast<uint16_t>(offset + 1)] = static_cast<uint8_t>(v >> 8);
  }
  std::span<uint8_t> bytes() { return bytes_; }
  std::span<const uint8_t> bytes() const { return bytes_; }

 private:
  std::array<uint8_t, kSegmentBytes> bytes_{};
};

// The routine image as the rest of the system sees it: the cells and tables at their initial
// values, every other byte 0.
std::array<uint8_t, seg::kImageBytes> routineImage();
// Copies the routine image into the segment at its place, byte by byte from 1000h upward.
void loadRoutineImage(WorkSegment& segment);

}  // namespace vd
