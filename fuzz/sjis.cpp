// Shift-JIS conversions on arbitrary bytes: no fault, well-formed UTF-8 out, a round trip that
// gives texts of characters back, and half-width forms that never grow or move boundaries.
#include "platform/sjis.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/font_data.h"

namespace {

using namespace vd;

// Every sequence is a shortest form of a scalar value (no surrogates, nothing past U+10FFFF).
bool isWellFormedUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<uint8_t>(s[i]);
    int more;
    char32_t c;
    char32_t least;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      more = 1, c = b & 0x1F, least = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      more = 2, c = b & 0x0F, least = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      more = 3, c = b & 0x07, least = 0x10000;
    } else {
      return false;
    }
    if (i + more >= s.size()) return false;
    for (int k = 1; k <= more; ++k) {
      const auto t = static_cast<uint8_t>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      c = c << 6 | (t & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += more + 1;
  }
  return true;
}

// The characters of a text made only of characters (one-byte codes that have one, double-byte
// codes that have one), or nothing if it has any other byte.
std::optional<std::vector<std::string_view>> characters(std::string_view s) {
  std::vector<std::string_view> out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<uint8_t>(s[i]);
    if (font_data::isLead(b)) {
      if (i + 1 == s.size() || !font_data::isTrail(static_cast<uint8_t>(s[i + 1]))) return {};
      if (sjis::toUnicode(static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(s[i + 1]))) == 0)
        return {};
      out.push_back(s.substr(i, 2));
      i += 2;
    } else {
      if (b != 0 && sjis::toUnicode(b) == 0) return {};
      out.push_back(s.substr(i, 1));
      ++i;
    }
  }
  return out;
}

// A text of characters comes back from UTF-8 character by character, never merged with or split
// from its neighbours, so a text of characters that come back as themselves comes back whole.
// (Codes with a twin, such as the IBM extensions FA40h-FC4Bh, come back as the twin.)
void checkRoundTrip(std::string_view sjisText, const std::string& utf8) {
  const auto chars = characters(sjisText);
  if (!chars) return;
  std::string each;
  for (std::string_view c : *chars) each += sjis::fromUtf8(sjis::toUtf8(c));
  FUZZ_CHECK(sjis::fromUtf8(utf8) == each);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::string utf8 = sjis::toUtf8(bytes);
  FUZZ_CHECK(isWellFormedUtf8(utf8));
  checkRoundTrip(bytes, utf8);

  // The same bytes read as UTF-8: what comes out is Shift-JIS of characters (or "?"), which
  // survives a round trip of its own.
  const std::string fromAny = sjis::fromUtf8(bytes);
  FUZZ_CHECK(characters(fromAny).has_value());
  FUZZ_CHECK(sjis::fromUtf8(sjis::toUtf8(fromAny)) == fromAny);

  const int count = sjis::characterCount(bytes);
  FUZZ_CHECK(count >= 0 && static_cast<size_t>(count) <= size &&
             2 * static_cast<size_t>(count) >= size);

  // Half-width forms are one-byte codes, never lead bytes, so the characters after them are
  // read as before: converting twice changes nothing, and nothing gets longer.
  const std::string half = sjis::toHalfWidth(bytes);
  FUZZ_CHECK(half.size() <= size);
  FUZZ_CHECK(sjis::toHalfWidth(half) == half);
  FUZZ_CHECK(sjis::characterCount(half) >= count);
  return 0;
}
