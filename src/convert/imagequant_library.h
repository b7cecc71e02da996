#pragma once
#include <libimagequant.h>

namespace vd {

// The few libimagequant functions a reduction calls, found in the shared library at first use:
// only `import --reduce` needs it, and linking it would map it and its OpenMP runtime (whose
// start-up reads /proc) into every run of the program.
struct ImageQuantLibrary {
  decltype(&liq_attr_create) attrCreate;
  decltype(&liq_attr_destroy) attrDestroy;
  decltype(&liq_set_max_colors) setMaxColors;
  decltype(&liq_set_min_posterization) setMinPosterization;
  decltype(&liq_image_create_rgba) imageCreateRgba;
  decltype(&liq_image_destroy) imageDestroy;
  decltype(&liq_image_quantize) imageQuantize;
  decltype(&liq_result_destroy) resultDestroy;
  decltype(&liq_set_dithering_level) setDitheringLevel;
  decltype(&liq_write_remapped_image) writeRemappedImage;
  decltype(&liq_get_palette) getPalette;
};

// The library as Debian's runtime package installs it.
inline constexpr const char* kImageQuantFile = "libimagequant.so.0";

// Loads `file` and finds every function; throws std::runtime_error naming the file and what the
// loader said when it cannot. The library stays loaded until the program ends.
ImageQuantLibrary loadImageQuant(const char* file);

// The library, loaded once.
const ImageQuantLibrary& imageQuant();

}  // namespace vd
