// Build-time generator of the text layer's font and the Shift-JIS tables.
//
//   veldran_fontgen <unifont_jp.hex> <unifont.hex> <output.cpp>
//
// Reads the glyphs of the unifont hex files (the first wins, the second fills the gaps), maps
// every Shift-JIS code through iconv's CP932 and writes a C++ source with the tables declared in
// platform/font_data.h, so the program needs neither a font file nor iconv when it runs.
#include <iconv.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/font_data.h"

namespace {

namespace fd = vd::font_data;
constexpr int kRows = vd::font::kGlyphHeight;
constexpr int kHalfDigits = kRows * 2;  // hex digits of an 8 x 16 glyph
constexpr int kFullDigits = kRows * 4;  // hex digits of a 16 x 16 glyph
constexpr char32_t kLastBmp = 0xFFFF;
constexpr char32_t kSurrogateFirst = 0xD800, kSurrogateLast = 0xDFFF;

// On the PC-9801 the one-byte code 5Ch is the yen sign, not the backslash.
constexpr uint8_t kYenCode = 0x5C;
constexpr char32_t kYenSign = 0x00A5;
// The IBM extension rows (FAh-FCh) do not exist on the PC-9801; a character that also has a code
// in the NEC-selected rows (EDh-EEh) gets that one.
constexpr uint8_t kNecSelectedFirst = 0xED, kNecSelectedLast = 0xEE, kIbmExtensionFirst = 0xFA;

using HalfGlyph = std::array<uint8_t, kRows>;
using FullGlyph = std::array<uint16_t, kRows>;

[[noreturn]] void fail(const std::string& message) {
  std::cerr << "veldran_fontgen: " << message << "\n";
  std::exit(1);
}

// Code point -> hex digits of its glyph.
using HexFont = std::unordered_map<char32_t, std::string>;

HexFont readHex(const char* path) {
  std::ifstream in(path);
  if (!in) fail(std::string("cannot read ") + path);
  HexFont font;
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (line.empty()) continue;
    const auto colon = line.find(':');
    std::string digits = colon == std::string::npos ? "" : line.substr(colon + 1);
    if (!digits.empty() && digits.back() == '\r') digits.pop_back();
    if (colon == std::string::npos ||
        (digits.size() != kHalfDigits && digits.size() != kFullDigits))
      fail(std::string(path) + ":" + std::to_string(lineNumber) + ": not a glyph line");
    font[static_cast<char32_t>(std::stoul(line.substr(0, colon), nullptr, 16))] = digits;
  }
  return font;
}

class Glyphs {
 public:
  Glyphs(HexFont preferred, HexFont fallback)
      : preferred_(std::move(preferred)), fallback_(std::move(fallback)) {}
  const std::string* find(char32_t c) const {
    if (auto it = preferred_.find(c); it != preferred_.end()) return &it->second;
    if (auto it = fallback_.find(c); it != fallback_.end()) return &it->second;
    return nullptr;
  }

 private:
  HexFont preferred_, fallback_;
};

unsigned hexValue(const std::string& digits, size_t at, size_t count) {
  return static_cast<unsigned>(std::stoul(digits.substr(at, count), nullptr, 16));
}

// Box-drawing characters and the horizontal bar join their neighbours, so a narrow glyph of
// theirs is stretched to the full cell; other narrow glyphs are centred.
bool joinsNeighbours(char32_t c) { return c == 0x2015 || (c >= 0x2500 && c <= 0x257F); }

uint16_t stretched(uint8_t row) {
  uint16_t out = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (row & (1 << bit)) out |= static_cast<uint16_t>(3 << (bit * 2));
  return out;
}

FullGlyph fullGlyph(char32_t c, const std::string& digits) {
  FullGlyph g{};
  for (int r = 0; r < kRows; ++r) {
    if (digits.size() == kFullDigits) {
      g[r] = static_cast<uint16_t>(hexValue(digits, r * 4, 4));
    } else {
      const auto row = static_cast<uint8_t>(hexValue(digits, r * 2, 2));
      g[r] = joinsNeighbours(c) ? stretched(row) : static_cast<uint16_t>(row << 4);
    }
  }
  return g;
}

// One direction of iconv between CP932 and UTF-32BE.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) fail(std::string("iconv cannot convert ") + from);
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  std::optional<std::string> operator()(std::string in) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char out[16];
    char* inPtr = in.data();
    char* outPtr = out;
    size_t inLeft = in.size(), outLeft = sizeof out;
    if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
      return std::nullopt;
    return std::string(out, outPtr);
  }

 private:
  iconv_t cd_;
};

std::string utf32(char32_t c) {
  return {static_cast<char>(c >> 24), static_cast<char>(c >> 16), static_cast<char>(c >> 8),
          static_cast<char>(c)};
}

// The character of a Shift-JIS byte sequence; 0 if it has none (or more than one).
char32_t decode(Converter& toUtf32, const std::string& sjis) {
  const auto out = toUtf32(sjis);
  if (!out || out->size() != 4) return 0;
  char32_t c = 0;
  for (unsigned char b : *out) c = (c << 8) | b;
  return c;
}

std::vector<uint16_t> doubleByteCodes() {
  std::vector<uint16_t> codes;
  for (int lead = 0; lead < 0x100; ++lead)
    for (int trail = 0; trail < 0x100; ++trail)
      if (fd::doubleByteIndex(static_cast<uint16_t>(lead << 8 | trail)) >= 0)
        codes.push_back(static_cast<uint16_t>(lead << 8 | trail));
  return codes;  // in index order: lead, then trail, both ascending
}

struct Tables {
  std::array<char32_t, fd::kOneByteCount> oneByte{};
  std::vector<char32_t> doubleByte = std::vector<char32_t>(fd::kDoubleByteCount);
  std::map<char32_t, uint16_t> reverse;
};

Tables buildMapping() {
  Tables t;
  Converter toUtf32("UTF-32BE", "CP932");
  for (int b = 0; b < fd::kOneByteCount; ++b)
    if (!fd::isLead(static_cast<uint8_t>(b)))
      t.oneByte[b] = decode(toUtf32, std::string(1, static_cast<char>(b)));
  t.oneByte[kYenCode] = kYenSign;
  for (uint16_t code : doubleByteCodes())
    t.doubleByte[fd::doubleByteIndex(code)] =
        decode(toUtf32, {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)});

  Converter fromUtf32("CP932", "UTF-32BE");
  for (char32_t c = 0; c <= kLastBmp; ++c) {
    if (c >= kSurrogateFirst && c <= kSurrogateLast) continue;
    const auto out = fromUtf32(utf32(c));
    if (!out || out->empty() || out->size() > 2) continue;
    const auto first = static_cast<uint8_t>((*out)[0]);
    t.reverse[c] = out->size() == 1
                       ? first
                       : static_cast<uint16_t>(first << 8 | static_cast<uint8_t>((*out)[1]));
  }
  for (uint16_t code : doubleByteCodes()) {
    const uint8_t lead = code >> 8;
    const char32_t c = t.doubleByte[fd::doubleByteIndex(code)];
    if (c == 0 || lead < kNecSelectedFirst || lead > kNecSelectedLast) continue;
    if (auto it = t.reverse.find(c);
        it != t.reverse.end() && (it->second >> 8) >= kIbmExtensionFirst)
      it->second = code;
  }
  // Every character the forward tables produce converts back.
  for (int b = 0; b < fd::kOneByteCount; ++b)
    if (t.oneByte[b] != 0 || b == 0) t.reverse.try_emplace(t.oneByte[b], static_cast<uint16_t>(b));
  for (uint16_t code : doubleByteCodes())
    if (char32_t c = t.doubleByte[fd::doubleByteIndex(code)]; c != 0)
      t.reverse.try_emplace(c, code);
  return t;
}

struct Font {
  std::array<HalfGlyph, fd::kOneByteCount> half{};
  std::vector<FullGlyph> full{FullGlyph{}};  // [0] blank
  std::vector<char32_t> fullCharacter{0};    // a character of each, for the comments
  std::vector<uint16_t> fullIndex = std::vector<uint16_t>(fd::kDoubleByteCount);
};

Font buildFont(const Tables& t, const Glyphs& glyphs) {
  constexpr char32_t kFirstPrintable = 0x20, kDelete = 0x7F;
  Font f;
  for (int b = 0; b < fd::kOneByteCount; ++b) {
    const char32_t c = t.oneByte[b];
    if (c < kFirstPrintable || c == kDelete) continue;  // control codes stay blank
    const std::string* digits = glyphs.find(c);
    if (!digits || digits->size() != kHalfDigits) continue;
    for (int r = 0; r < kRows; ++r)
      f.half[b][r] = static_cast<uint8_t>(hexValue(*digits, r * 2, 2));
  }
  std::map<FullGlyph, uint16_t> seen{{FullGlyph{}, 0}};
  for (int i = 0; i < fd::kDoubleByteCount; ++i) {
    const char32_t c = t.doubleByte[i];
    const std::string* digits = c ? glyphs.find(c) : nullptr;
    if (!digits) continue;
    const FullGlyph g = fullGlyph(c, *digits);
    auto [it, added] = seen.try_emplace(g, static_cast<uint16_t>(f.full.size()));
    if (added) {
      f.full.push_back(g);
      f.fullCharacter.push_back(c);
    }
    f.fullIndex[i] = it->second;
  }
  return f;
}

template <typename Range>
void writeNumbers(std::ostream& out, const Range& values, int perLine, int width) {
  int n = 0;
  for (auto v : values) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X,", width, static_cast<unsigned>(v));
    out << (n % perLine == 0 ? "\n    " : " ") << text;
    ++n;
  }
  out << "\n";
}

std::string generate(const Tables& t, const Font& f) {
  std::ostringstream out;
  out << "// Generated by veldran_fontgen from unifont_jp.hex and unifont.hex. Do not edit.\n"
         "#include \"platform/font_data.h\"\n\n"
         "namespace vd::font_data {\n\n";
  out << "const char16_t kOneByteToUnicode[kOneByteCount] = {";
  writeNumbers(out, t.oneByte, 8, 4);
  out << "};\n\nconst char16_t kDoubleByteToUnicode[kDoubleByteCount] = {";
  writeNumbers(out, t.doubleByte, 8, 4);
  out << "};\n\nconst UnicodeToSjis kUnicodeToSjis[] = {\n";
  for (const auto& [c, code] : t.reverse) {
    char text[32];
    std::snprintf(text, sizeof text, "    {0x%04X, 0x%04X},\n", static_cast<unsigned>(c), code);
    out << text;
  }
  out << "};\nconst int kUnicodeToSjisCount = " << t.reverse.size() << ";\n\n";
  out << "const uint8_t kHalfWidthGlyphs[kOneByteCount][font::kGlyphHeight] = {\n";
  for (const auto& g : f.half) {
    out << "    {";
    writeNumbers(out, g, kRows, 2);
    out << "    },\n";
  }
  out << "};\n\nconst uint16_t kFullWidthGlyphs[][font::kGlyphHeight] = {\n";
  for (size_t i = 0; i < f.full.size(); ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "    {  // U+%04X", static_cast<unsigned>(f.fullCharacter[i]));
    out << text;
    writeNumbers(out, f.full[i], 8, 4);
    out << "    },\n";
  }
  out << "};\nconst int kFullWidthGlyphCount = " << f.full.size() << ";\n\n";
  out << "const uint16_t kFullWidthGlyphIndex[kDoubleByteCount] = {";
  writeNumbers(out, f.fullIndex, 8, 4);
  out << "};\n\n}  // namespace vd::font_data\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) fail("usage: veldran_fontgen <unifont_jp.hex> <unifont.hex> <output.cpp>");
  const Glyphs glyphs(readHex(argv[1]), readHex(argv[2]));
  const Tables tables = buildMapping();
  const std::string text = generate(tables, buildFont(tables, glyphs));
  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) fail(std::string("cannot write ") + argv[3]);
  return 0;
}
