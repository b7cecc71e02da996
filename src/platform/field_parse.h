#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace vd {

// Outcome of splitting an input line into the variables of a field input.
enum class FieldParse { kOk, kRedo, kOverflow };

// Splits `line` at commas (a double-quoted text field keeps its commas; leading blanks are
// skipped, trailing blanks of an unquoted text dropped) and assigns the fields to `vars` in order.
// An empty line gives "" and 0. Fewer fields than variables or an unreadable number: kRedo; a
// number too large for its variable: kOverflow. Nothing is assigned unless the result is kOk.
FieldParse parseFields(std::string_view line, const std::vector<FieldVar>& vars);

}  // namespace vd
