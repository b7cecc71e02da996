#pragma once
#include <iosfwd>
#include <optional>
#include <span>
#include <string_view>

namespace vd {

// Runs `veldran export|import|tiles …` when the first argument names one of them, printing to
// `out` and `err`; its exit status (kExitOk, kExitSomeFailed, kExitBadCommandLine), or empty when
// the first argument names none.
std::optional<int> runSubcommand(std::span<const std::string_view> args, std::ostream& out,
                                 std::ostream& err);

// The subcommands' lines of `veldran --help`.
std::string_view subcommandUsage();

}  // namespace vd
