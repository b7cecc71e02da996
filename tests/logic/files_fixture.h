#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/sjis.h"
#include "platform/text_layer.h"
#include "support/program_fixture.h"
#include "support/temp_folder.h"

namespace vd::test {

namespace fs = std::filesystem;

// How a file operation (or the menu) ended.
enum class Ended { kReturned, kEditLoop, kWaiting };

// A started program on the pattern-edit screen with drives A:, B: and C: in a temporary folder.
// Answers are given one step at a time: a step comes only once the typed-key queue has been
// empty for a few input queries, so a loop that discards typed-ahead keys cannot eat the next
// one, and a step may hold keys down (released when the next step comes).
class FilesFixture : public ProgramFixture, public ::testing::Test {
 protected:
  void SetUp() override {
    for (char letter : {'A', 'B', 'C'}) mapDrive(letter);
    start();
    host.pace({.emptyQueries = kIdleQueries, .giveUpAfter = kStarvedQueries});
    m.gfx.selectPages(1, 1);
    p.editScreen.draw();
    m.text.setWindow(19, 5, true);
    m.text.clearWindow();
  }

  // Maps a drive again, with a capacity when given.
  void mapDrive(char letter, std::optional<uint64_t> capacity = std::nullopt) {
    const fs::path folder = drive(letter);
    fs::create_directories(folder);
    m.dos.mapDrive(letter, {folder, false, capacity});
  }
  fs::path drive(char letter) const { return root_.path() / std::string(1, letter); }

  // Answers, typed in UTF-8 (converted to Shift-JIS), each a step of its own.
  void answer(std::initializer_list<const char*> typed) {
    for (const char* t : typed) host.answer(sj(t));
  }
  void answerHolding(const char* typed, std::vector<int> held) {
    host.answer(sj(typed), std::move(held));
  }
  void answerBytes(std::string bytes) { host.answer(std::move(bytes)); }
  bool answeredAll() const { return host.answeredAll(); }

  // Runs `body` until it returns (a body that tells the key loop to start its next pass ends
  // back in the pattern-edit key loop) or waits for input that no step gives.
  template <typename Body>
  Ended run(Body body) {
    try {
      if constexpr (std::is_same_v<decltype(body()), AfterOperation>) {
        if (body() == AfterOperation::kNextPass) return Ended::kEditLoop;
      } else {
        body();
      }
    } catch (const InputRanOut&) {
      return Ended::kWaiting;
    }
    return Ended::kReturned;
  }
  // The file menu with a choice and the answers that follow it.
  Ended menu(std::initializer_list<const char*> typed) {
    answer(typed);
    return run([this] { return p.menu.open(); });
  }

  // Files of a drive.
  std::vector<uint8_t> readFile(char letter, const std::string& name) const {
    std::ifstream in(drive(letter) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void writeFile(char letter, const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(drive(letter) / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  bool exists(char letter, const std::string& name) const {
    return fs::exists(drive(letter) / name);
  }

  bool rowStartsWith(int column, int row, const char* utf8) const {
    return textStartsWith(column, row, sj(utf8));
  }
  // A row of the text window that starts with the text.
  bool windowHas(const char* utf8) const {
    for (int row = 19; row < 24; ++row)
      if (rowStartsWith(0, row, utf8)) return true;
    return false;
  }
  bool windowEmpty() const {
    for (int row = 19; row < 24; ++row)
      if (textAt(0, row, kTextColumns).find_first_not_of(' ') != std::string::npos) return false;
    return true;
  }

 private:
  static constexpr int kIdleQueries = 16;  // empty queue this long before the next step
  static constexpr long kStarvedQueries = 200000;

  TempFolder root_{"veldran-files"};
};

}  // namespace vd::test
