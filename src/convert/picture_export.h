#pragma once
#include <filesystem>
#include <optional>

#include "formats/screen_format.h"
#include "logic/palette/palette_model.h"

namespace vd {

struct ExportSettings {
  screen_format::Region region;                // of the picture the file holds
  std::optional<PaletteModel::Table> palette;  // else the ".C16" beside, else the default
  int scale = 1;
  bool aspect = false;
};

// What an export wrote.
struct ExportedPicture {
  int width = 0, height = 0;  // of the PNG
  size_t filePixels = 0;      // pixels the file holds, its last record read to the end
};

// One screen image file as a PNG picture of the region, in the colours the display shows;
// pixels the file does not reach are transparent. `besidePalette` is the picture's
// paletteFileFor, read when the settings give none (empty: the default). Throws ConvertError.
ExportedPicture exportPicture(const std::filesystem::path& picture,
                              const std::filesystem::path& besidePalette,
                              const std::filesystem::path& png, const ExportSettings& settings);

// The palette file beside `picture` that its export reads when none is given (empty when there
// is none).
std::filesystem::path paletteFileFor(const std::filesystem::path& picture);

}  // namespace vd
