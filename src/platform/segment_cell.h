#pragma once
#include <cstdint>
#include <string_view>

namespace vd {

// A named place in a segment of memory: a cell of one or two bytes, or an area.
struct Cell {
  std::string_view name;
  uint16_t offset;
  int width;  // bytes
  std::string_view meaning;

  uint16_t at(int i) const { return static_cast<uint16_t>(offset + i); }
};

}  // namespace vd
