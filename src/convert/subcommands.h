#pragma once
#include <optional>
#include <span>
#include <string_view>

#include "host/deferred_stream.h"

namespace vd {

// Runs `veldran export|import|tiles …` when the first argument names one of them, printing to
// `out` and `err`; its exit status (kExitOk, kExitSomeFailed, kExitBadCommandLine), or empty when
// the first argument names none (and neither stream was made).
std::optional<int> runSubcommand(std::span<const std::string_view> args, DeferredStream out,
                                 DeferredStream err);

// The subcommands' lines of `veldran --help`.
std::string_view subcommandUsage();

}  // namespace vd
