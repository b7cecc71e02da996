#include "host/headless/run_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "host/headless/echo.h"
#include "host/headless/script.h"
#include "host/termination.h"
#include "platform/dos/host_folder.h"
#include "platform/machine/machine.h"

namespace vd {
namespace {

constexpr size_t kReadChunk = 64 * 1024;
constexpr uint64_t kBytesPerMb = 1024 * 1024;

void reportErrors(const std::string& name, const script::Script& parsed, DeferredStream& messages) {
  for (const script::Error& e : parsed.errors) {
    messages << name << ":" << e.line << ": " << e.message << "\n";
  }
  if (parsed.moreErrors > 0) {
    messages << name << ": " << parsed.moreErrors << " more wrong lines\n";
  }
}

int runParsed(const std::string& name, script::Script parsed, const RunLimits& limits,
              const DriveMap& drives, const ProgramMaker& makeProgram, DeferredStream messages) {
  if (!parsed.errors.empty()) {
    reportErrors(name, parsed, messages);
    return kExitBadScript;
  }
  ScriptRunner runner(name, std::move(parsed.commands), messages, limits);
  Machine machine(runner);
  for (const auto& [letter, config] : drives) machine.dos.mapDrive(letter, config);
  const ProgramHooks program = makeProgram(machine);
  return runner.run(machine, program);
}

// The next bytes of `fd` into `chunk`: how many (0 at the end), or -1 when the read fails. The
// file is open without blocking: a pipe or terminal with nothing to read yet is waited for in
// slices, each ending with a look for a termination signal (Terminated).
ssize_t readSome(int fd, char* chunk) {
  for (;;) {
    const ssize_t got = ::read(fd, chunk, kReadChunk);
    if (got >= 0 || (errno != EINTR && errno != EAGAIN)) return got;
    awaitReadable(fd);
  }
}

}  // namespace

int runScriptText(const std::string& name, std::string_view text, const DriveMap& drives,
                  const ProgramMaker& makeProgram, DeferredStream messages,
                  const RunLimits& limits) {
  return runParsed(name, script::parse(text), limits, drives, makeProgram, messages);
}

int runScriptFile(const std::filesystem::path& file, const DriveMap& drives,
                  const ProgramMaker& makeProgram, DeferredStream messages,
                  const RunLimits& limits) {
  const std::string name = echo(file.string());
  const auto cannotRead = [&] {
    messages << name << ": cannot read the script\n";
    return kExitBadScript;
  };
  // Opened without blocking, so that a FIFO with no writer cannot hold the run in open().
  const doshost::Fd in(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  struct stat info {};
  // A folder opens too, but it would run as an empty script.
  if (!in.valid() || ::fstat(in.get(), &info) != 0 || S_ISDIR(info.st_mode)) return cannotRead();
  const auto tooLarge = [&] {
    messages << name << ": the script is larger than " << kMaxScriptBytes / kBytesPerMb << " MB\n";
    return kExitBadScript;
  };
  if (S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) > kMaxScriptBytes)
    return tooLarge();
  if (S_ISFIFO(info.st_mode)) awaitReadable(in.get());
  // Read a chunk at a time and parsed a line at a time; a device or a pipe that never ends is
  // cut off at the limit as a file that is too large.
  script::Parser parser;
  std::string pending;  // a line not yet ended
  // Left unfilled: a short script touches one page of it, not all sixteen.
  const auto chunk = std::make_unique_for_overwrite<char[]>(kReadChunk);
  uint64_t total = 0;
  for (ssize_t got; (got = readSome(in.get(), chunk.get())) != 0;) {
    if (got < 0) return cannotRead();
    total += static_cast<uint64_t>(got);
    if (total > kMaxScriptBytes) return tooLarge();
    std::string_view rest(chunk.get(), static_cast<size_t>(got));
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
  if (!pending.empty()) parser.addLine(pending);
  return runParsed(name, parser.take(), limits, drives, makeProgram, messages);
}

}  // namespace vd
