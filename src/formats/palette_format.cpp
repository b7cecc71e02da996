/*
 * Converts the palette table to and from its flat levels field, and lays out a new file from the
 * two fields.
 */
#include "formats/palette_format.h"

#include <algorithm>

#include "platform/dos/dos.h"

namespace vd::palette_format {

std::string levelsField(const Table& table) {
  std::string levels;
  levels.reserve(kLevelBytes);
  for (const auto& entry : table)
    for (uint8_t level : entry) levels += static_cast<char>(level);
  return levels;
}

std::string lineEndField() {
  // Low byte first, so 0A0Dh gives 0Dh, then 0Ah.
  return {static_cast<char>(kLineEnd & 0xFF), static_cast<char>(kLineEnd >> 8)};
}

Table tableOfLevels(std::string_view field) {
  Table table{};
  for (size_t e = 0; e < table.size(); ++e)
    for (size_t gun = 0; gun < kGuns; ++gun) {
      const size_t at = kGuns * e + gun;
      // Entry 5's blue is byte 17; a field of 17 bytes leaves it 0.
      table[e][gun] = at < field.size() ? static_cast<uint8_t>(field[at]) : 0;
    }
  return table;
}

std::vector<uint8_t> fileBytes(const Table& table) {
  // The vector starts zeroed, so the 50 field bytes need no padding step.
  std::vector<uint8_t> bytes(kRecordBytes);
  const std::string fields = levelsField(table) + lineEndField();
  std::copy(fields.begin(), fields.end(), bytes.begin());
  return bytes;
}

}  // namespace vd::palette_format
