#include "host/headless/run_script.h"

#include <fstream>
#include <sstream>

#include "host/headless/script.h"

namespace vd {

int runScriptText(const std::string& name, std::string_view text, const DriveMap& drives,
                  const ProgramMaker& makeProgram, std::ostream& messages) {
  script::Script parsed = script::parse(text);
  if (!parsed.errors.empty()) {
    for (const script::Error& e : parsed.errors) {
      messages << name << ":" << e.line << ": " << e.message << "\n";
    }
    return kExitBadScript;
  }
  ScriptRunner runner(name, std::move(parsed.commands), messages);
  Machine machine(runner);
  for (const auto& [letter, config] : drives) machine.dos.mapDrive(letter, config);
  const ProgramHooks program = makeProgram(machine);
  return runner.run(machine, program);
}

int runScriptFile(const std::filesystem::path& file, const DriveMap& drives,
                  const ProgramMaker& makeProgram, std::ostream& messages) {
  // A folder opens as a stream too, but reads as nothing: it would run as an empty script.
  std::error_code ec;
  const bool folder = std::filesystem::is_directory(file, ec);
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (folder || !in) {
    messages << file.string() << ": cannot read the script\n";
    return kExitBadScript;
  }
  return runScriptText(file.string(), text.str(), drives, makeProgram, messages);
}

}  // namespace vd
