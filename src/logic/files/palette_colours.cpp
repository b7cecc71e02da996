/*
 * Converts a palette table to and from a flat string with one byte per level.
 */
#include "logic/files/palette_colours.h"

namespace vd {
namespace {

constexpr size_t kGuns = 3;

}  // namespace

std::string paletteColours(const PaletteModel::Table& table) {
  std::string colours;
  colours.reserve(table.size() * kGuns);
  for (const auto& entry : table)
    for (uint8_t level : entry) colours += static_cast<char>(level);
  return colours;
}

PaletteModel::Table tableOfColours(std::string_view colours) {
  PaletteModel::Table table{};
  for (size_t e = 0; e < table.size(); ++e)
    for (size_t gun = 0; gun < kGuns; ++gun) {
      // Entry 2, third level: 3 * 2 + 2 = 8, so a field of 8 bytes gives 0 here.
      const size_t at = kGuns * e + gun;
      table[e][gun] = at < colours.size() ? static_cast<uint8_t>(colours[at]) : 0;
    }
  return table;
}

}  // namespace vd
