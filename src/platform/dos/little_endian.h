#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

// The little-endian fields of the disk structures: boot sectors, allocation tables, directory
// slots and the headers of image files.
namespace vd::le {

inline uint32_t get16(std::span<const uint8_t> b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8;
}
inline uint32_t get32(std::span<const uint8_t> b, size_t at) {
  return get16(b, at) | get16(b, at + 2) << 16;
}
inline void put16(std::span<uint8_t> b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void put32(std::span<uint8_t> b, size_t at, uint32_t v) {
  put16(b, at, v);
  put16(b, at + 2, v >> 16);
}

}  // namespace vd::le
