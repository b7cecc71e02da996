#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "platform/dos/dos.h"
#include "platform/error.h"
#include "support/error_of.h"
#include "support/temp_folder.h"

namespace vd::test {

namespace fs = std::filesystem;

// A temporary folder per test; drive A: is its subfolder "A", everything else in it stands for
// the rest of the host, which no DOS service may touch.
class DosFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    drive = base / "A";
    fs::create_directory(drive);
    writeHost(base / "SECRET.PTN", "outside");
    fs::create_directory(base / "OUTSIDE");
    dos.mapDrive('A', {drive, false, std::nullopt});
  }

  static void writeHost(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  static std::string readHost(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Everything under the base folder but the drive: relative path -> content ("<dir>" for
  // folders, "-> target" for links).
  std::map<std::string, std::string> outside() const {
    std::map<std::string, std::string> found;
    for (auto it = fs::recursive_directory_iterator(base); it != fs::recursive_directory_iterator();
         ++it) {
      const fs::path rel = fs::relative(it->path(), base);
      if (*rel.begin() == "A") {
        if (it->is_directory() && !it->is_symlink()) it.disable_recursion_pending();
        continue;
      }
      if (it->is_symlink()) {
        found[rel.string()] = "-> " + fs::read_symlink(it->path()).string();
      } else if (it->is_directory()) {
        found[rel.string()] = "<dir>";
      } else {
        found[rel.string()] = readHost(it->path());
      }
    }
    return found;
  }

  TempFolder baseFolder{"veldran-dos"};
  fs::path base = baseFolder.path();
  fs::path drive;
  Dos dos;
};

}  // namespace vd::test
