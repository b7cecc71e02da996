// Field input's line splitting on arbitrary lines. The first byte chooses how many variables
// (1-5), the second their kinds (base-3 digits: text, real, integer), the rest is the line.
// Checked: no fault; a refused line assigns nothing; an accepted one gives finite reals, and on
// plain ASCII lines without quotes the texts and short integers that a plain split gives.
#include "platform/field_parse.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"

namespace {

using namespace vd;

constexpr int kMaxVariables = 5;
constexpr int kKinds = 3;
constexpr size_t kHeaderBytes = 2;
const std::string kTextBefore = "\x01unset";
constexpr float kRealBefore = 12345.5f;
constexpr int16_t kIntegerBefore = 4321;

enum Kind { kText, kReal, kInteger };

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view f) {
  while (!f.empty() && isBlank(f.front())) f.remove_prefix(1);
  while (!f.empty() && isBlank(f.back())) f.remove_suffix(1);
  return f;
}

// The comma-separated fields of a line without quotes or double-byte characters.
std::vector<std::string_view> plainFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = line.find(',', start);
    fields.push_back(trimmed(line.substr(start, comma - start)));
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

bool isPlainAscii(std::string_view line) {
  for (char c : line)
    if (static_cast<uint8_t>(c) >= 0x80 || c == '"') return false;
  return true;
}

// A short decimal integer such as "-123" or "+7": its value, which fits 16 bits.
bool shortInteger(std::string_view f, int& value) {
  std::string_view digits = f;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
  if (digits.empty() || digits.size() > 4) return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  value = std::atoi(std::string(f).c_str());
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeaderBytes) return 0;
  const int count = 1 + data[0] % kMaxVariables;
  const std::string_view line(reinterpret_cast<const char*>(data + kHeaderBytes),
                              size - kHeaderBytes);

  Kind kinds[kMaxVariables];
  std::string texts[kMaxVariables];
  float reals[kMaxVariables];
  int16_t integers[kMaxVariables];
  std::vector<FieldVar> vars;
  int digits = data[1];
  for (int k = 0; k < count; ++k, digits /= kKinds) {
    kinds[k] = static_cast<Kind>(digits % kKinds);
    texts[k] = kTextBefore;
    reals[k] = kRealBefore;
    integers[k] = kIntegerBefore;
    if (kinds[k] == kText) vars.emplace_back(&texts[k]);
    if (kinds[k] == kReal) vars.emplace_back(&reals[k]);
    if (kinds[k] == kInteger) vars.emplace_back(&integers[k]);
  }

  const FieldParse result = parseFields(line, vars);
  if (result != FieldParse::kOk) {
    for (int k = 0; k < count; ++k)
      FUZZ_CHECK(texts[k] == kTextBefore && reals[k] == kRealBefore &&
                 integers[k] == kIntegerBefore);
    return 0;
  }
  for (int k = 0; k < count; ++k)
    if (kinds[k] == kReal) FUZZ_CHECK(std::isfinite(reals[k]));

  if (!isPlainAscii(line)) return 0;
  const std::vector<std::string_view> fields =
      line.empty() ? std::vector<std::string_view>(count) : plainFields(line);
  FUZZ_CHECK(fields.size() >= static_cast<size_t>(count));
  for (int k = 0; k < count; ++k) {
    int value;
    if (kinds[k] == kText) FUZZ_CHECK(texts[k] == fields[k]);
    if (kinds[k] == kInteger && shortInteger(fields[k], value)) FUZZ_CHECK(integers[k] == value);
    if (kinds[k] == kReal && shortInteger(fields[k], value)) FUZZ_CHECK(reals[k] == value);
    if (kinds[k] == kReal && fields[k].empty()) FUZZ_CHECK(reals[k] == 0);
    if (kinds[k] == kInteger && fields[k].empty()) FUZZ_CHECK(integers[k] == 0);
  }
  return 0;
}
