#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vd {

// A variable that field input assigns: text, single-precision real or 16-bit integer.
using FieldVar = std::variant<std::string*, float*, int16_t*>;

// Outcome of splitting an input line into the variables of a field input.
enum class FieldParse { kOk, kRedo, kOverflow };

// Splits `line` at commas (a double-quoted text field keeps its commas; leading blanks are
// skipped, trailing blanks of an unquoted text dropped) and assigns the fields to `vars` in order.
// An empty line gives "" and 0. Fewer fields than variables or an unreadable number: kRedo; a
// number too large for its variable: kOverflow. Nothing is assigned unless the result is kOk.
FieldParse parseFields(std::string_view line, const std::vector<FieldVar>& vars);

}  // namespace vd
