#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace vd {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSdlLibrary = "libSDL2";
// Only a reduction of colours needs these; every other run leaves them out.
constexpr const char* kReductionLibraries[] = {"libimagequant", "libgomp"};
// The program and the window module share the system's C++ runtime.
constexpr const char* kSharedCxxLibrary = "libstdc++.so";

std::string contents(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The tests link the layers they test and not SDL.
TEST(WindowModule, TestProcessMapsNoSdl) {
  const std::string maps = contents("/proc/self/maps");
  ASSERT_NE(maps.find("veldran_tests"), std::string::npos) << "not the test binary's maps";
  EXPECT_EQ(maps.find(kSdlLibrary), std::string::npos);
}

// Every library the dynamic loader maps for a run of the program (its LD_DEBUG trace names each).
std::string loadedLibraries(const std::string& args) {
  const test::TempFolder folder("veldran-ld-debug");
  const fs::path log = folder.path() / "trace.txt";
  const std::string command =
      "LD_DEBUG=files " + std::string(VELDRAN_BIN) + " " + args + " >/dev/null 2>" + log.string();
  const int raw = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(raw)) << args;
  return contents(log);
}

TEST(WindowModule, ProgramLoadsSdlOnlyForAWindow) {
  const test::TempFolder folder("veldran-quiet");
  const fs::path script = folder.path() / "quiet.vds";
  std::ofstream(script) << "wait 100\n";
  const std::string runs[] = {"--version", "--help", "--headless --script " + script.string()};
  for (const std::string& args : runs) {
    const std::string trace = loadedLibraries(args);
    EXPECT_NE(trace.find("libc.so"), std::string::npos) << args << ": no loader trace";
    EXPECT_EQ(trace.find(kSdlLibrary), std::string::npos) << args;
    for (const char* library : kReductionLibraries)
      EXPECT_EQ(trace.find(library), std::string::npos) << args << " maps " << library;
    EXPECT_NE(trace.find(kSharedCxxLibrary), std::string::npos) << args << ": no shared runtime";
  }
}

}  // namespace
}  // namespace vd
