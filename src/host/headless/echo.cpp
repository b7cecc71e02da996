/*
 * Quotes input byte by byte for messages: printable ASCII and well-formed UTF-8 sequences are
 * copied, and each other byte is escaped on its own.
 */
#include "host/headless/echo.h"

#include <cstdint>
#include <cstdio>

namespace vd {
namespace {

constexpr uint8_t kFirstPrintable = 0x20;
constexpr uint8_t kDelete = 0x7F;
constexpr std::string_view kCut = "...";

// Bytes of the well-formed UTF-8 sequence of two to four bytes at `at`, or 0.
size_t multiByteLength(std::string_view t, size_t at) {
  const auto b = static_cast<uint8_t>(t[at]);
  size_t n = 0;
  uint32_t cp = 0;
  // C0 and C1 could only begin overlong forms of ASCII, so two-byte leads start at C2.
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2, cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3, cp = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4, cp = b & 0x07;
  } else {
    return 0;
  }
  if (at + n > t.size()) return 0;
  for (size_t i = 1; i < n; ++i) {
    const auto c = static_cast<uint8_t>(t[at + i]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (c & 0x3F);
  }
  // Catches what the lead byte alone does not: E0 80 80 gives 0 in three bytes, and F4 90 80 80
  // gives 0x110000.
  const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
  const bool invalid = (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF;
  return overlong || invalid ? 0 : n;
}

}  // namespace

std::string echo(std::string_view input) {
  std::string out;
  size_t at = 0;
  // Counts characters, not bytes of output: an escape such as \x1B adds four bytes but counts
  // once.
  for (size_t shown = 0; at < input.size() && shown < kEchoMax; ++shown) {
    const auto b = static_cast<uint8_t>(input[at]);
    if (b >= kFirstPrintable && b < kDelete) {
      out += input[at++];
    } else if (const size_t n = multiByteLength(input, at)) {
      out.append(input.substr(at, n));
      at += n;
    } else {
      // Backslash, x, two digits and the closing NUL.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
      ++at;
    }
  }
  if (at < input.size()) out += kCut;
  return out;
}

}  // namespace vd
