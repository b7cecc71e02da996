#pragma once
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "host/deferred_stream.h"
#include "host/headless/script_runner.h"
#include "platform/dos/dos.h"
#include "platform/program_port.h"

namespace vd {

class Machine;

// Scripts larger than this are refused unread (status 2): parsed, they would hold many times
// their size.
constexpr uint64_t kMaxScriptBytes = 16 * 1024 * 1024;

// Checks a whole script first (every wrong line reported, exit status 2, nothing run), then runs
// it on a fresh machine. Messages go to `messages`, each prefixed with `name`.
int runScriptText(const std::string& name, std::string_view text, const DriveMap& drives,
                  const ProgramMaker& makeProgram, DeferredStream messages,
                  const RunLimits& limits = {});

// The same for a script file, named in messages as given, read a chunk at a time.
int runScriptFile(const std::filesystem::path& file, const DriveMap& drives,
                  const ProgramMaker& makeProgram, DeferredStream messages,
                  const RunLimits& limits = {});

}  // namespace vd
