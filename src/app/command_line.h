#pragma once
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/options.h"

namespace vd {

inline constexpr std::string_view kVersionLine = "veldran 2.3";

// Reads the arguments after the program name. Empty, with `error` set, on a wrong option.
std::optional<Options> parseCommandLine(std::span<const std::string_view> args, std::string& error);

// The text --help prints.
std::string usageText();

}  // namespace vd
