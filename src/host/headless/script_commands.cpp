/*
 * Packs script commands into fixed-size records and unpacks them on reading. push_back and
 * operator[] mirror each other: both switch on the op and then ask hasPoint, hasBytes and hasFile,
 * so moving a field in one means moving it in the other. Texts and file names lie end to end in
 * one pool, where a record finds its own by offset and length.
 */
#include <algorithm>
#include <limits>
#include <stdexcept>

#include "host/headless/script.h"

namespace vd::script {
namespace {

constexpr int kHalfShift = 32;
constexpr int kCoordinateShift = 16;
constexpr uint64_t kCoordinateMask = 0xFFFF;
constexpr uint64_t kHalfMask = 0xFFFF'FFFF;

bool hasBytes(Op op) { return op == Op::kType || op == Op::kExpectText || op == Op::kExpectGlance; }
bool hasFile(Op op) {
  return op == Op::kShot || op == Op::kDumpPage || op == Op::kDumpText || op == Op::kDumpSegment ||
         op == Op::kDumpCells || op == Op::kDumpPalette;
}
bool hasPoint(Op op) { return op == Op::kMouse || op == Op::kExpectPixel; }

// The casts to 16 bits keep a negative x from spreading its sign bits over y: (-1, 2) packs as
// 0x0002FFFF, and pointX turns 0xFFFF back into -1. Only -32768 to 32767 survives the round trip.
uint64_t packPoint(int x, int y) {
  return (static_cast<uint64_t>(static_cast<uint16_t>(x))) |
         (static_cast<uint64_t>(static_cast<uint16_t>(y)) << kCoordinateShift);
}
int pointX(uint64_t payload) { return static_cast<int16_t>(payload & kCoordinateMask); }
int pointY(uint64_t payload) {
  return static_cast<int16_t>((payload >> kCoordinateShift) & kCoordinateMask);
}

}  // namespace

void CommandList::push_back(const Command& c) {
  Packed p{};
  p.op = c.op;
  p.line = c.line;
  switch (c.op) {
    case Op::kWait:
      p.payload = static_cast<uint64_t>(c.micros);
      break;
    case Op::kPress:
    case Op::kRelease:
      p.small = static_cast<uint8_t>(c.key);
      break;
    case Op::kButton:
      p.small = static_cast<uint8_t>(c.button);
      p.value = c.down;
      break;
    case Op::kExpectByte:
      p.payload = static_cast<uint64_t>(c.offset);
      p.value = static_cast<uint8_t>(c.value);
      break;
    case Op::kExpectText:
      p.small = static_cast<uint8_t>(c.x);
      p.value = static_cast<uint8_t>(c.y);
      break;
    default:
      p.small = static_cast<uint8_t>(c.page);
      p.value = static_cast<uint8_t>(c.value);
      break;
  }
  // Expect pixel needs both steps: the default case above stored its page and palette number, and
  // the point goes into the payload.
  if (hasPoint(c.op)) p.payload = packPoint(c.x, c.y);
  if (hasBytes(c.op) || hasFile(c.op)) {
    const std::string text = hasFile(c.op) ? c.file.string() : c.bytes;
    // Offset and length must each fit 32 bits. The throw comes before the pool or a chunk changes,
    // so the list stays as it was.
    if (pool_.size() + text.size() > kHalfMask) throw std::length_error("script texts");
    // With 5 bytes already in the pool, a 3-byte text gets 0x0000000300000005.
    p.payload = pool_.size() | static_cast<uint64_t>(text.size()) << kHalfShift;
    pool_ += text;
  }
  if (chunks_.empty() || chunks_.back().size() == kChunk) chunks_.emplace_back();
  std::vector<Packed>& chunk = chunks_.back();
  // A chunk doubles up to its full size: a short script takes a few hundred bytes, not a
  // megabyte the allocator maps and unmaps for it.
  if (chunk.size() == chunk.capacity())
    chunk.reserve(std::clamp(2 * chunk.capacity(), kFirstChunk, kChunk));
  chunk.push_back(p);
  ++size_;
}

Command CommandList::operator[](size_t i) const {
  // Every chunk but the last holds exactly kChunk commands, so division finds the place: command
  // 70000 is entry 4464 of chunk 1. The index must be below size().
  const Packed& p = chunks_[i / kChunk][i % kChunk];
  Command c;
  c.op = p.op;
  c.line = p.line;
  switch (p.op) {
    case Op::kWait:
      c.micros = static_cast<int64_t>(p.payload);
      break;
    case Op::kPress:
    case Op::kRelease:
      c.key = p.small;
      break;
    case Op::kButton:
      c.button = p.small;
      c.down = p.value != 0;
      break;
    case Op::kExpectByte:
      c.offset = static_cast<int>(p.payload);
      c.value = p.value;
      break;
    case Op::kExpectText:
      c.x = p.small;
      c.y = p.value;
      break;
    default:
      c.page = p.small;
      c.value = p.value;
      break;
  }
  if (hasPoint(p.op)) {
    c.x = pointX(p.payload);
    c.y = pointY(p.payload);
  }
  // Called only for ops that have a text: the payload of a wait, read as an offset, could lie past
  // the pool's end and make substr throw.
  const auto text = [&] { return pool_.substr(p.payload & kHalfMask, p.payload >> kHalfShift); };
  if (hasBytes(p.op)) c.bytes = text();
  if (hasFile(p.op)) c.file = text();
  return c;
}

size_t CommandList::storedBytes() const {
  size_t bytes = pool_.capacity();
  for (const std::vector<Packed>& chunk : chunks_) bytes += chunk.capacity() * sizeof(Packed);
  return bytes;
}

// Only the last chunk can have room to spare, since a new one is started when it is full.
void CommandList::shrinkToFit() {
  if (!chunks_.empty()) chunks_.back().shrink_to_fit();
  pool_.shrink_to_fit();
}

}  // namespace vd::script
