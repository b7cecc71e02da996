#pragma once
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace vd {

// The first `limit` bytes of an input (all of it when shorter), opened as InputFile opens every
// input. Throws ConvertError when it cannot be read.
std::vector<uint8_t> readFileBytes(const std::filesystem::path& file, size_t limit);

// The file beside `file` with its extension replaced by `extension`, found without regard to
// case (the drives' names are); the exactly spelled name comes first. Empty if there is none.
std::filesystem::path findBeside(const std::filesystem::path& file, std::string_view extension);

}  // namespace vd
