#pragma once
#include <optional>
#include <string>

#include "logic/files/file_operation.h"

namespace vd {

struct ProgramState;

// The file menu of the pattern-edit screen and the drive, directory and name prompts.
class FileMenu {
 public:
  explicit FileMenu(ProgramState& p) : p_(p) {}

  // Menu choices.
  static constexpr int kPatternSave = 1, kPatternLoad = 2, kScreenSave = 3, kScreenLoad = 4,
                       kMouseSpeed = 5, kQuit = 6, kCancel = 7;
  // Longest name a file operation accepts (bytes of the typed text, as DOS counts them).
  static constexpr size_t kNameMax = 8;

  float S = 0;     // menu choice
  std::string DR;  // drive letter
  std::string RD;  // directory as typed
  std::string SC;  // "" or "\"

  // Shows the menu and runs the choice: kNextPass after a file operation, kRestOfPass after the
  // others.
  AfterOperation open();
  // Asks for drive and directory (abandons the file operation on "~").
  void askDriveAndDirectory();
  // Before a save: 68 when the drive's free space is too small for choice S.
  void freeSpaceCheck();
  // DR + ":" + SC + RD + "\" + name + extension.
  std::string path(const std::string& nameWithExtension) const;
  // DR + ":" + SC + RD.
  std::string directoryPath() const;

 private:
  void showItems();
  float readChoice();
  // Runs choice S; nothing when the menu is to be shown again.
  std::optional<AfterOperation> dispatch();
  void setMouseSpeed();

  ProgramState& p_;
};

}  // namespace vd
