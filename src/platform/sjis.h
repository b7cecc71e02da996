#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/font_data.h"

// Shift-JIS (as on the PC-9801) and its conversions. The machine's texts are Shift-JIS bytes;
// source literals, scripts, text dumps and host file names are UTF-8.
namespace vd::sjis {

// First byte of a double-byte character; inline, as every printed byte asks it.
inline bool isLead(uint8_t byte) { return font_data::isLead(byte); }
// UTF-8 to Shift-JIS; a character without a Shift-JIS form becomes "?". U+00A5 (yen) maps to 5Ch.
std::string fromUtf8(std::string_view utf8);
// Shift-JIS to UTF-8; a code without a character becomes U+FFFD.
std::string toUtf8(std::string_view sjis);
// The character of a one-byte code (00h-FFh) or a double-byte code (lead << 8 | trail); 0 if none.
char32_t toUnicode(uint16_t code);
// Full-width letters, digits, signs and full-width katakana turned into their half-width forms;
// everything else is kept.
std::string toHalfWidth(std::string_view sjis);
// Number of characters (a double-byte character counts once).
int characterCount(std::string_view sjis);

}  // namespace vd::sjis

namespace vd {
// A program text written in UTF-8 in the source, as Shift-JIS bytes.
inline std::string sj(std::string_view utf8) { return sjis::fromUtf8(utf8); }

// The program texts of a file, gathered in one struct of sj() members, converted once.
template <typename T>
const T& shiftJisTexts() {
  static const T texts;
  return texts;
}
}  // namespace vd
