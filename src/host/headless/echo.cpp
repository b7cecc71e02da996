/*
 * Walks the input one character at a time, keeping printable ASCII and whole UTF-8 sequences and
 * spelling out the remaining bytes in hex.
 */
#include "host/headless/echo.h"

#include <cstdint>
#include <cstdio>

#include "platform/utf8.h"

namespace vd {
namespace {

constexpr uint8_t kFirstPrintable = 0x20;
constexpr uint8_t kDelete = 0x7F;
constexpr std::string_view kCut = "...";

}  // namespace

std::string echo(std::string_view input) {
  std::string out;
  size_t at = 0;
  // Counts characters, not bytes: a three-byte sequence or a four-column \xHH counts once.
  for (size_t shown = 0; at < input.size() && shown < kEchoMax; ++shown) {
    const auto b = static_cast<uint8_t>(input[at]);
    if (b >= kFirstPrintable && b < kDelete) {
      out += input[at++];
    } else if (size_t next = at; b > kDelete && utf8::decodeAt(input, next)) {
      out.append(input.substr(at, next - at));
      at = next;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
      ++at;
    }
  }
  // Input of exactly kEchoMax characters gets no dots.
  if (at < input.size()) out += kCut;
  return out;
}

}  // namespace vd
