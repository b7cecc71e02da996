#pragma once
#include <string>
#include <string_view>

#include "logic/palette/palette_model.h"

namespace vd {

// The colour field of a palette file: the 48 levels of the table, entry 0 red, green, blue,
// entry 1 red, ..., entry 15 blue.
std::string paletteColours(const PaletteModel::Table& table);
// The table the colour field gives; bytes the field lacks read as 0.
PaletteModel::Table tableOfColours(std::string_view colours);

}  // namespace vd
