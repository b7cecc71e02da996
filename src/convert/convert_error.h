#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vd {

// A conversion that cannot be done: one line naming the file and the reason.
struct ConvertError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws "FILE: REASON".
[[noreturn]] void failOn(const std::filesystem::path& file, std::string_view reason);

// A wrong command line: the message, without the program's name.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace vd
