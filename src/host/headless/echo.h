#pragma once
#include <string>
#include <string_view>

namespace vd {

// Input quoted back in a message: at most kEchoMax characters (then "..."), and every byte that
// is not printable UTF-8 (control bytes, NUL, stray high bytes) written as \xHH.
constexpr size_t kEchoMax = 80;
std::string echo(std::string_view input);

}  // namespace vd
