/*
 * Turns one typed line into values for a list of string, 16-bit integer and float variables. The
 * line is cut at commas into fields, each field meant for a number is converted and range-checked,
 * and only then are the variables written. The result tells whether the values were stored, the
 * line was refused as malformed, or a number was out of range.
 */
#include "platform/field_parse.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "platform/sjis.h"

namespace vd {
namespace {

struct Field {
  std::string text;
  bool quoted = false;
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::vector<Field> splitFields(std::string_view line) {
  std::vector<Field> fields;
  size_t i = 0;
  for (;;) {
    Field f;
    while (i < line.size() && isBlank(line[i])) ++i;
    // Inside quotes, commas and blanks belong to the text; an unclosed quote runs to the end of
    // the line.
    if (i < line.size() && line[i] == '"') {
      f.quoted = true;
      ++i;
      while (i < line.size() && line[i] != '"') f.text += line[i++];
      if (i < line.size()) ++i;                       // closing quote
      while (i < line.size() && line[i] != ',') ++i;  // anything after the quote is dropped
    } else {
      while (i < line.size() && line[i] != ',') {
        // A double-byte character's second byte may look like a comma; keep the pair whole.
        if (sjis::isLead(static_cast<uint8_t>(line[i])) && i + 1 < line.size()) f.text += line[i++];
        f.text += line[i++];
      }
      while (!f.text.empty() && isBlank(f.text.back())) f.text.pop_back();
    }
    fields.push_back(std::move(f));
    if (i >= line.size()) break;
    // A comma at the very end still opens one more, empty field: "1," gives "1" and "".
    ++i;  // the comma
  }
  return fields;
}

// A number as typed: decimal with optional sign, fraction and exponent (E or D), or &H / &O.
std::optional<double> readNumber(const Field& f) {
  if (f.quoted) return std::nullopt;
  std::string_view t = f.text;
  if (t.empty()) return 0.0;
  if (t.size() > 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h' || t[1] == 'O' || t[1] == 'o')) {
    const bool hex = t[1] == 'H' || t[1] == 'h';
    const std::string_view digits = t.substr(2);
    long v = 0;
    for (char c : digits) {
      const int d = std::isdigit(static_cast<unsigned char>(c))
                        ? c - '0'
                        : (hex && std::isxdigit(static_cast<unsigned char>(c))
                               ? std::toupper(static_cast<unsigned char>(c)) - 'A' + 10
                               : -1);
      if (d < 0 || d >= (hex ? 16 : 8)) return std::nullopt;
      v = v * (hex ? 16 : 8) + d;
      // Tested after each digit, so v cannot overflow however long the text is. The caller's range
      // checks turn infinity into kOverflow.
      if (v > 0xFFFF) return std::numeric_limits<double>::infinity();  // too large
    }
    // &HFFFF is 65535 and becomes -1; &H7FFF stays 32767.
    return static_cast<double>(v > 0x7FFF ? v - 0x10000 : v);  // &H values are 16-bit
  }
  std::string s(t);
  for (char& c : s)
    if (c == 'D' || c == 'd') c = 'E';
  // strtod alone would also accept "inf", "nan" and hexadecimal such as "0x10".
  for (char c : s)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.' ||
          c == 'E' || c == 'e'))
      return std::nullopt;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(s.c_str(), &end);
  // strtod stops early in texts such as "1-2" or "1E"; what is left over refuses them.
  if (end == s.c_str() || *end != '\0') return std::nullopt;
  // A value too small for a double may set ERANGE too, but is kept.
  if (errno == ERANGE && std::isinf(v)) return std::numeric_limits<double>::infinity();
  return v;
}

}  // namespace

FieldParse parseFields(std::string_view line, const std::vector<FieldVar>& vars) {
  // An empty line gives each variable an empty field, which stores 0 or "".
  std::vector<Field> fields = line.empty() ? std::vector<Field>(vars.size()) : splitFields(line);
  // Fields beyond the last variable are ignored.
  if (fields.size() < vars.size()) return FieldParse::kRedo;
  // Check every field before assigning any, so a refused line changes nothing.
  std::vector<double> numbers(vars.size());
  for (size_t k = 0; k < vars.size(); ++k) {
    if (std::holds_alternative<std::string*>(vars[k])) continue;
    std::optional<double> v = readNumber(fields[k]);
    if (!v) return FieldParse::kRedo;
    if (std::holds_alternative<int16_t*>(vars[k])) {
      // Rounding comes before the range check. In the default mode halves go to the even
      // neighbour: 2.5 gives 2, but 32767.5 gives 32768 and overflows.
      double r = std::nearbyint(*v);
      if (r < -32768.0 || r > 32767.0) return FieldParse::kOverflow;
      numbers[k] = r;
    } else {
      if (std::fabs(*v) > std::numeric_limits<float>::max()) return FieldParse::kOverflow;
      numbers[k] = *v;
    }
  }
  for (size_t k = 0; k < vars.size(); ++k) {
    if (auto* s = std::get_if<std::string*>(&vars[k])) {
      **s = fields[k].text;
    } else if (auto* i = std::get_if<int16_t*>(&vars[k])) {
      **i = static_cast<int16_t>(numbers[k]);
    } else {
      *std::get<float*>(vars[k]) = static_cast<float>(numbers[k]);
    }
  }
  return FieldParse::kOk;
}

}  // namespace vd
