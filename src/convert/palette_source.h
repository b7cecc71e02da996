#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

#include "logic/palette/palette_model.h"

namespace vd {

// The palette of a ".C16" file. An empty file, as the painter leaves when it loads a picture
// that had none, gives the default palette; a file that is not whole 256-byte records is
// refused. Throws ConvertError.
PaletteModel::Table readPaletteFile(const std::filesystem::path& file);

// The colour the display shows for an entry's levels: 4 bits a gun, each times 17 (0xFFRRGGBB).
uint32_t displayColour(const std::array<uint8_t, 3>& levels);

}  // namespace vd
