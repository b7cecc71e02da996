#include "host/headless/run_script.h"

#include <fstream>

#include "host/headless/echo.h"
#include "host/headless/script.h"

namespace vd {
namespace {

constexpr size_t kReadChunk = 64 * 1024;
constexpr uint64_t kBytesPerMb = 1024 * 1024;

void reportErrors(const std::string& name, const script::Script& parsed, std::ostream& messages) {
  for (const script::Error& e : parsed.errors) {
    messages << name << ":" << e.line << ": " << e.message << "\n";
  }
  if (parsed.moreErrors > 0) {
    messages << name << ": " << parsed.moreErrors << " more wrong lines\n";
  }
}

int runParsed(const std::string& name, script::Script parsed, const RunLimits& limits,
              const DriveMap& drives, const ProgramMaker& makeProgram, std::ostream& messages) {
  if (!parsed.errors.empty()) {
    reportErrors(name, parsed, messages);
    return kExitBadScript;
  }
  ScriptRunner runner(name, std::move(parsed.commands), messages, limits.maxVirtualMicros);
  Machine machine(runner);
  for (const auto& [letter, config] : drives) machine.dos.mapDrive(letter, config);
  const ProgramHooks program = makeProgram(machine);
  return runner.run(machine, program);
}

}  // namespace

int runScriptText(const std::string& name, std::string_view text, const DriveMap& drives,
                  const ProgramMaker& makeProgram, std::ostream& messages,
                  const RunLimits& limits) {
  return runParsed(name, script::parse(text), limits, drives, makeProgram, messages);
}

int runScriptFile(const std::filesystem::path& file, const DriveMap& drives,
                  const ProgramMaker& makeProgram, std::ostream& messages,
                  const RunLimits& limits) {
  const std::string name = echo(file.string());
  // A folder opens as a stream too, but reads as nothing: it would run as an empty script.
  std::error_code ec;
  const bool folder = std::filesystem::is_directory(file, ec);
  std::ifstream in(file, std::ios::binary);
  if (folder || !in) {
    messages << name << ": cannot read the script\n";
    return kExitBadScript;
  }
  const auto tooLarge = [&] {
    messages << name << ": the script is larger than " << kMaxScriptBytes / kBytesPerMb << " MB\n";
    return kExitBadScript;
  };
  if (std::filesystem::is_regular_file(file, ec)) {
    const uintmax_t size = std::filesystem::file_size(file, ec);
    if (!ec && size > kMaxScriptBytes) return tooLarge();
  }
  // Read a chunk at a time and parsed a line at a time; a device or a pipe that never ends is
  // cut off at the limit as a file that is too large.
  script::Parser parser;
  std::string pending;  // a line not yet ended
  std::string chunk(kReadChunk, '\0');
  uint64_t total = 0;
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const auto got = static_cast<size_t>(in.gcount());
    total += got;
    if (total > kMaxScriptBytes) return tooLarge();
    std::string_view rest(chunk.data(), got);
    for (size_t end; (end = rest.find('\n')) != std::string_view::npos;) {
      if (pending.empty()) {
        parser.addLine(rest.substr(0, end));
      } else {
        pending.append(rest.substr(0, end));
        parser.addLine(pending);
        pending.clear();
      }
      rest.remove_prefix(end + 1);
    }
    pending.append(rest);
  }
  if (in.bad()) {
    messages << name << ": cannot read the script\n";
    return kExitBadScript;
  }
  if (!pending.empty()) parser.addLine(pending);
  return runParsed(name, parser.take(), limits, drives, makeProgram, messages);
}

}  // namespace vd
