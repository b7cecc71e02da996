#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

// The palette file (".C16") beside a screen image: record 1 holds the levels field, then the
// line-end field 0Dh 0Ah; the record's other bytes are not read.
namespace palette_format {

constexpr int kEntries = 16;
constexpr int kGuns = 3;  // red, green, blue
// The palette table: 8-bit levels of red, green and blue for each entry.
using Table = std::array<std::array<uint8_t, kGuns>, kEntries>;

constexpr int kLevelBytes = kEntries * kGuns;  // SPAN1: entry 0 red, green, blue, entry 1 red ...
constexpr int kLineEndBytes = 2;               // DA: the DV field after the levels
constexpr int16_t kLineEnd = 0x0A0D;           // RT: the bytes 0Dh 0Ah
constexpr int kRecord = 1;                     // the record that holds them

// The levels field of a table.
std::string levelsField(const Table& table);
// The line-end field.
std::string lineEndField();
// The table a levels field gives; bytes the field lacks read as 0.
Table tableOfLevels(std::string_view field);

// The 256 bytes of a new palette file holding `table`: the two fields, then zeros.
std::vector<uint8_t> fileBytes(const Table& table);

}  // namespace palette_format
}  // namespace vd
