#pragma once
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace vd {

// The first `limit` bytes of a file (all of it when shorter). Throws ConvertError when it cannot
// be read.
std::vector<uint8_t> readFileBytes(const std::filesystem::path& file, size_t limit);

// Writes `bytes` to `file`; throws ConvertError naming `shownAs` when that fails.
void writeFileBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes,
                    const std::filesystem::path& shownAs);

// Refuses (ConvertError) to write `output` over `input`, which it would destroy.
void refuseToOverwrite(const std::filesystem::path& input, const std::filesystem::path& output);

// The file beside `file` with its extension replaced by `extension`, found without regard to
// case (the drives' names are); the exactly spelled name comes first. Empty if there is none.
std::filesystem::path findBeside(const std::filesystem::path& file, std::string_view extension);

}  // namespace vd
