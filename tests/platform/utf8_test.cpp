/*
 * Checks UTF-8 decoding and encoding on one character of each length from one to four bytes,
 * decoding also on malformed input, and the lowering of ASCII letters.
 */
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/ascii.h"

namespace vd {
namespace {

TEST(Utf8, DecodesWellFormedSequencesAndRefusesMalformedOnes) {
  const struct {
    std::string bytes;
    std::optional<char32_t> c;
    // A refused sequence moves `at` by a single byte, even when four were given, so a caller can
    // go on from the very next byte.
    size_t next;  // where `at` stands afterwards
  } cases[] = {
      {"A", U'A', 1},
      {"\xC2\xA5", U'\u00A5', 2},
      {"\xE3\x81\x82", U'\u3042', 3},
      {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
      {"\xC0\xAF", std::nullopt, 1},          // overlong
      {"\xE0\x80\xAF", std::nullopt, 1},      // overlong
      {"\xED\xA0\x80", std::nullopt, 1},      // a surrogate
      {"\xF4\x90\x80\x80", std::nullopt, 1},  // past U+10FFFF
      {"\xE3\x81", std::nullopt, 1},          // cut short
      {"\x80", std::nullopt, 1},              // a stray continuation byte
  };
  for (const auto& c : cases) {
    size_t at = 0;
    EXPECT_EQ(utf8::decodeAt(c.bytes, at), c.c) << c.bytes;
    EXPECT_EQ(at, c.next) << c.bytes;
  }
}

TEST(Utf8, AppendsTheShortestForm) {
  std::string out;
  for (char32_t c : {U'A', U'\u00A5', U'\u3042', U'\U0001F600'}) utf8::append(out, c);
  EXPECT_EQ(out, "A\xC2\xA5\xE3\x81\x82\xF0\x9F\x98\x80");
}

TEST(Ascii, LowersOnlyTheLettersAToZ) {
  // '@' and '[' are the codes just before 'A' and just after 'Z'; the two bytes of a non-ASCII
  // capital must pass unchanged.
  EXPECT_EQ(lowerAscii("Pic.P16 @[Z]\xC3\x89"), "pic.p16 @[z]\xC3\x89");
}

}  // namespace
}  // namespace vd
