#pragma once
#include <string_view>

namespace vd {

// What a person types to answer the painter's prompts.

// Typed at a file operation's prompt, gives the operation up.
constexpr std::string_view kCancelText = "~";

// A yes-or-no question's answer, in either case.
constexpr bool isYes(std::string_view k) { return k == "Y" || k == "y"; }
constexpr bool isNo(std::string_view k) { return k == "N" || k == "n"; }

}  // namespace vd
