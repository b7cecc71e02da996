#pragma once
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/graphics.h"
#include "platform/program_port.h"
#include "platform/text_layer.h"

namespace vd {

// `count` cells from (column, row) on, in reading order, as UTF-8: a blank cell as a space, a
// double-byte character once (its right cell adds nothing).
std::string cellsAsUtf8(const TextLayer& text, int column, int row, int count);

// The text layer as 25 lines of UTF-8; while the function-key row is on, the last line shows the
// ten texts where the screen shows them.
std::string textDump(const TextLayer& text);

// 16 lines "N CODE R G B": entry, display code as three upper-case hex digits, program levels.
std::string paletteDump(const Graphics& gfx, const PaletteLevels& levels);

// Writes bytes to a file; false if that failed.
bool writeFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace vd
