#pragma once
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "generated/version.h"
#include "host/options.h"

namespace vd {

// Reads the arguments after the program name. Empty, with `error` set, on a wrong option.
std::optional<Options> parseCommandLine(std::span<const std::string_view> args, std::string& error);

// The text --help prints.
std::string usageText();

}  // namespace vd
