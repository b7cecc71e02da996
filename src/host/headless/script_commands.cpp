#include <limits>
#include <stdexcept>

#include "host/headless/script.h"

namespace vd::script {
namespace {

bool hasBytes(Op op) { return op == Op::kType || op == Op::kExpectText; }
bool hasFile(Op op) {
  return op == Op::kShot || op == Op::kDumpPage || op == Op::kDumpText || op == Op::kDumpSegment ||
         op == Op::kDumpPalette;
}

}  // namespace

void CommandList::push_back(const Command& c) {
  Packed p{};
  p.op = c.op;
  p.line = c.line;
  p.x = static_cast<int16_t>(c.x);
  p.y = static_cast<int16_t>(c.y);
  switch (c.op) {
    case Op::kWait:
      p.number = c.micros;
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
      p.number = c.offset;
      p.value = static_cast<uint8_t>(c.value);
      break;
    default:
      p.small = static_cast<uint8_t>(c.page);
      p.value = static_cast<uint8_t>(c.value);
      break;
  }
  if (hasBytes(c.op) || hasFile(c.op)) {
    const std::string text = hasFile(c.op) ? c.file.string() : c.bytes;
    if (text.size() > std::numeric_limits<uint32_t>::max()) throw std::length_error("text");
    p.number = static_cast<int64_t>(pool_.size());
    p.length = static_cast<uint32_t>(text.size());
    pool_ += text;
  }
  packed_.push_back(p);
}

Command CommandList::operator[](size_t i) const {
  const Packed& p = packed_[i];
  Command c;
  c.op = p.op;
  c.line = p.line;
  c.x = p.x;
  c.y = p.y;
  switch (p.op) {
    case Op::kWait:
      c.micros = p.number;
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
      c.offset = static_cast<int>(p.number);
      c.value = p.value;
      break;
    default:
      c.page = p.small;
      c.value = p.value;
      break;
  }
  const auto text = [&] { return pool_.substr(static_cast<size_t>(p.number), p.length); };
  if (hasBytes(p.op)) c.bytes = text();
  if (hasFile(p.op)) c.file = text();
  return c;
}

size_t CommandList::storedBytes() const {
  return packed_.capacity() * sizeof(Packed) + pool_.capacity();
}

void CommandList::shrinkToFit() {
  packed_.shrink_to_fit();
  pool_.shrink_to_fit();
}

}  // namespace vd::script
