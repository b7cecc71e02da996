/*
 * Converts between UTF-8 bytes and single code points: the reader steps an index held by the
 * caller, and the writer adds to the end of a string.
 */
#include "platform/utf8.h"

#include <cstdint>

namespace vd::utf8 {

// `at` must be below s.size(), since the lead byte is read before any bounds check.
std::optional<char32_t> decodeAt(std::string_view s, size_t& at) {
  const auto first = static_cast<uint8_t>(s[at++]);
  if (first < 0x80) return first;
  int more;
  char32_t c;
  char32_t least;
  if (first >= 0xC2 && first <= 0xDF) {
    more = 1, c = first & 0x1F, least = 0x80;
  } else if (first >= 0xE0 && first <= 0xEF) {
    more = 2, c = first & 0x0F, least = 0x800;
  } else if (first >= 0xF0 && first <= 0xF4) {
    more = 3, c = first & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  // Scanning with p leaves `at` one past the lead byte if a later byte fails.
  size_t p = at;
  for (int i = 0; i < more; ++i, ++p) {
    if (p >= s.size() || (static_cast<uint8_t>(s[p]) & 0xC0) != 0x80) return std::nullopt;
    c = c << 6 | (static_cast<uint8_t>(s[p]) & 0x3F);
  }
  // E0 80 80 comes to 0, below its least of 0x800, and is refused as overlong.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  at = p;
  return c;
}

void append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace vd::utf8
