#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "platform/program_port.h"
#include "platform/segment_cell.h"

namespace vd {

constexpr uint16_t kWorkSegment = 0x9000;  // its PC-9801 segment, as the program names it

// The routine image: the routines' cells and tables, 1000h-2523h of the segment.
constexpr uint16_t kImageStart = 0x1000;
constexpr int kImageBytes = 5412;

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
  uint8_t byte(const Cell& c) const { return byte(c.offset); }
  void setByte(const Cell& c, uint8_t v) { setByte(c.offset, v); }
  uint16_t word(const Cell& c) const { return word(c.offset); }
  void setWord(const Cell& c, uint16_t v) { setWord(c.offset, v); }
  std::span<uint8_t> bytes() { return bytes_; }
  std::span<const uint8_t> bytes() const { return bytes_; }
  std::span<uint8_t> area(const Cell& c) { return bytes().subspan(c.offset, c.width); }

 private:
  std::array<uint8_t, kSegmentBytes> bytes_{};
};

// The routine image as the rest of the system sees it: the cells and tables at their initial
// values, every other byte 0.
std::array<uint8_t, kImageBytes> routineImage();
// Copies the routine image into the segment at its place, byte by byte from 1000h upward.
void loadRoutineImage(WorkSegment& segment);

}  // namespace vd
