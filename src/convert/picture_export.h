#pragma once
#include <filesystem>
#include <optional>

#include "convert/screen_stream.h"
#include "logic/palette/palette_model.h"

namespace vd {

struct ExportSettings {
  Region region;                               // of the picture the file holds
  std::optional<PaletteModel::Table> palette;  // else the ".C16" beside, else the default
  int scale = 1;
  bool aspect = false;
};

// One screen image file as a PNG picture of the region, in the colours the display shows;
// pixels the file does not reach are transparent. Throws ConvertError.
void exportPicture(const std::filesystem::path& picture, const std::filesystem::path& png,
                   const ExportSettings& settings);

}  // namespace vd
