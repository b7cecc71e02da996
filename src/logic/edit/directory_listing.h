#pragma once

#include "logic/files/file_operation.h"

namespace vd {

class Machine;
class ScreenOps;
class EditScreen;

// The directory listing of the pattern-edit screen: asks for a file specification and lists
// the entries that match over the whole screen until a key is pressed.
class DirectoryListing {
 public:
  DirectoryListing(Machine& machine, ScreenOps& ops, FileOperation& operation, EditScreen& screen)
      : m_(machine), ops_(ops), operation_(operation), screen_(screen) {}

  // kRestOfPass for an empty file pattern or a listing shown, kNextPass after an error.
  AfterOperation run();

 private:
  Machine& m_;
  ScreenOps& ops_;
  FileOperation& operation_;
  EditScreen& screen_;
};

}  // namespace vd
