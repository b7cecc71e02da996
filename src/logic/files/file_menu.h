#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "logic/files/file_operation.h"

namespace vd {

class Machine;
class Session;
class Quit;
class PatternFile;
class ScreenFile;

// The file menu of the pattern-edit screen and the drive, directory and name prompts.
class FileMenu {
 public:
  FileMenu(Machine& machine, Session& session, Quit& quit, PatternFile& patternFile,
           ScreenFile& screenFile)
      : m_(machine), session_(session), quit_(quit), pattern_(patternFile), screen_(screenFile) {}

  // Menu choices.
  static constexpr int kPatternSave = 1, kPatternLoad = 2, kScreenSave = 3, kScreenLoad = 4,
                       kMouseSpeed = 5, kQuit = 6, kCancel = 7;
  // Shows the menu and runs the choice: kNextPass after a file operation, kRestOfPass after the
  // others.
  AfterOperation open();
  // Asks for drive and directory (abandons the file operation on "~").
  void askDriveAndDirectory();
  // Before a save: 68 when the drive has no more than `minimumBytes` free.
  void freeSpaceCheck(int64_t minimumBytes);
  // Drive + ":" + separator + directory + "\" + name + extension.
  std::string path(const std::string& nameWithExtension) const;
  // Drive + ":" + separator + directory.
  std::string directoryPath() const;
  const std::string& drive() const { return drive_; }
  const std::string& directory() const { return directory_; }
  // SC: "\" before a directory that was typed, "" for none (the drive's root).
  std::string separator() const;

 private:
  void showItems();
  int readChoice();
  // Runs the choice; nothing when the menu is to be shown again.
  std::optional<AfterOperation> dispatch(int choice);
  void setMouseSpeed();

  Machine& m_;
  Session& session_;
  Quit& quit_;
  PatternFile& pattern_;
  ScreenFile& screen_;
  std::string drive_;      // DR: the drive letter typed
  std::string directory_;  // RD: the directory as typed
};

}  // namespace vd
