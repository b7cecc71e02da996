#pragma once
#include <cstddef>

namespace vd::file_names {

// Longest name a file of the painter may have, without its extension (bytes of the typed text,
// as DOS counts them).
constexpr size_t kNameMax = 8;

constexpr const char* kPatternExtension = ".PTN";  // the tile set
constexpr const char* kScreenExtension = ".p16";   // a picture, or a region of one
constexpr const char* kPaletteExtension = ".C16";  // the palette beside a picture

}  // namespace vd::file_names
