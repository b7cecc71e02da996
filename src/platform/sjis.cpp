#include "platform/sjis.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/font_data.h"
#include "platform/utf8.h"

namespace vd::sjis {
namespace {

namespace fd = font_data;

constexpr char32_t kReplacement = 0xFFFD;
constexpr char kUnknown = '?';
constexpr uint16_t kNoCode = 0xFFFF;  // no trail byte is FFh, so no code is FFFFh
constexpr char32_t kLastBmp = 0xFFFF;

// One character of a Shift-JIS string: a lead byte followed by a trail byte is a double-byte
// code; any other byte, a stray lead byte included, stands alone.
struct Character {
  uint16_t code;
  size_t length;
};

Character characterAt(std::string_view s, size_t at) {
  const auto first = static_cast<uint8_t>(s[at]);
  if (fd::isLead(first) && at + 1 < s.size()) {
    const auto second = static_cast<uint8_t>(s[at + 1]);
    if (fd::isTrail(second)) return {static_cast<uint16_t>(first << 8 | second), 2};
  }
  return {first, 1};
}

// The UTF-8 character at `at`; a malformed sequence gives kReplacement for its first byte.
char32_t utf8At(std::string_view s, size_t& at) {
  return utf8::decodeAt(s, at).value_or(kReplacement);
}

std::vector<char32_t> decodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  for (size_t at = 0; at < s.size();) out.push_back(utf8At(s, at));
  return out;
}

void appendCode(std::string& out, uint16_t code) {
  if (code > 0xFF) out += static_cast<char>(code >> 8);
  out += static_cast<char>(code & 0xFF);
}

// Unicode -> Shift-JIS code, by binary search in the generated pairs (sorted by unicode, each
// once): a table by character would be 128 KB to fill and fault in at every start, for the few
// dozen texts a run converts.
uint16_t sjisOf(char32_t c) {
  const fd::UnicodeToSjis* first = fd::kUnicodeToSjis;
  const fd::UnicodeToSjis* last = first + fd::kUnicodeToSjisCount;
  const auto* it = std::lower_bound(first, last, c, [](const fd::UnicodeToSjis& pair, char32_t u) {
    return char32_t{pair.unicode} < u;
  });
  return it != last && it->unicode == c ? it->sjis : kNoCode;
}

// Half-width forms of the full-width katakana and Japanese signs, by full-width character.
// kHalfWidthKana lists the full-width counterparts of the one-byte codes from A1h on.
constexpr uint8_t kFirstHalfWidthKana = 0xA1;
constexpr std::string_view kHalfWidthKana =
    "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホ"
    "マミムメモヤユヨラリルレロワン゛゜";
// Voiced and semi-voiced katakana, written as their base kana and the mark.
constexpr std::string_view kVoiced = "ガギグゲゴザジズゼゾダヂヅデドバビブベボヴ";
constexpr std::string_view kVoicedBase = "カキクケコサシスセソタチツテトハヒフヘホウ";
constexpr std::string_view kSemiVoiced = "パピプペポ";
constexpr std::string_view kSemiVoicedBase = "ハヒフヘホ";
constexpr uint8_t kVoicedMark = 0xDE, kSemiVoicedMark = 0xDF;
constexpr char32_t kFullWidthSignsFirst = 0xFF01, kFullWidthSignsLast = 0xFF5E;
constexpr char32_t kFullWidthToAscii = 0xFF01 - 0x21;
constexpr char32_t kIdeographicSpace = 0x3000;
constexpr char32_t kFullWidthYen = 0xFFE5;
constexpr uint8_t kYenCode = 0x5C;

const std::unordered_map<char32_t, std::string>& kanaHalfForms() {
  static const auto forms = [] {
    std::unordered_map<char32_t, std::string> f;
    const auto kana = decodeUtf8(kHalfWidthKana);
    auto halfOf = [&](char32_t full) {
      for (size_t i = 0; i < kana.size(); ++i)
        if (kana[i] == full) return std::string(1, static_cast<char>(kFirstHalfWidthKana + i));
      return std::string();
    };
    for (char32_t c : kana) f.emplace(c, halfOf(c));
    auto addMarked = [&](std::string_view marked, std::string_view bases, uint8_t mark) {
      const auto m = decodeUtf8(marked), b = decodeUtf8(bases);
      for (size_t i = 0; i < m.size(); ++i) f.emplace(m[i], halfOf(b[i]) + static_cast<char>(mark));
    };
    addMarked(kVoiced, kVoicedBase, kVoicedMark);
    addMarked(kSemiVoiced, kSemiVoicedBase, kSemiVoicedMark);
    return f;
  }();
  return forms;
}

// The half-width form of a character, or "" if it has none.
std::string halfWidthOf(char32_t c) {
  if (c >= kFullWidthSignsFirst && c <= kFullWidthSignsLast)
    return std::string(1, static_cast<char>(c - kFullWidthToAscii));
  if (c == kIdeographicSpace) return " ";
  if (c == kFullWidthYen) return std::string(1, static_cast<char>(kYenCode));
  const auto& kana = kanaHalfForms();
  const auto it = kana.find(c);
  return it == kana.end() ? std::string() : it->second;
}

}  // namespace

char32_t toUnicode(uint16_t code) {
  if (code < fd::kOneByteCount) return fd::kOneByteToUnicode[code];
  const int index = fd::doubleByteIndex(code);
  return index < 0 ? 0 : fd::kDoubleByteToUnicode[index];
}

std::string fromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    const char32_t c = utf8At(utf8, at);
    const uint16_t code = c <= kLastBmp ? sjisOf(c) : kNoCode;
    if (code == kNoCode)
      out += kUnknown;
    else
      appendCode(out, code);
  }
  return out;
}

std::string toUtf8(std::string_view sjis) {
  std::string out;
  out.reserve(sjis.size() * 3 / 2);
  for (size_t at = 0; at < sjis.size();) {
    const Character ch = characterAt(sjis, at);
    at += ch.length;
    const char32_t c = toUnicode(ch.code);
    utf8::append(out, c != 0 || ch.code == 0 ? c : kReplacement);
  }
  return out;
}

std::string toHalfWidth(std::string_view sjis) {
  std::string out;
  out.reserve(sjis.size());
  for (size_t at = 0; at < sjis.size();) {
    const Character ch = characterAt(sjis, at);
    const std::string half = ch.length == 2 ? halfWidthOf(toUnicode(ch.code)) : std::string();
    out += half.empty() ? sjis.substr(at, ch.length) : std::string_view(half);
    at += ch.length;
  }
  return out;
}

int characterCount(std::string_view sjis) {
  int count = 0;
  for (size_t at = 0; at < sjis.size(); at += characterAt(sjis, at).length) ++count;
  return count;
}

}  // namespace vd::sjis
