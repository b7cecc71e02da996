#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vd::utf8 {

// The character of the well-formed UTF-8 sequence at `at`, moving `at` past it; none for a
// malformed one (an overlong form, a surrogate, a cut or stray byte), and `at` moves one byte.
std::optional<char32_t> decodeAt(std::string_view s, size_t& at);
// Appends the UTF-8 form of `c`.
void append(std::string& out, char32_t c);

}  // namespace vd::utf8
