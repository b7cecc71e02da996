#pragma once
#include <sys/types.h>

#include <cstddef>
#include <span>
#include <string>

#include "platform/dos/host_folder.h"
#include "platform/dos/replacement_file.h"

// Files of one folder replaced together: a kill or a power loss at any step leaves, once the
// folder has been swept (dostemp::removeStale), all of them old or all of them new.
// The finished temporary files are listed, each with its target, in a journal that has its name
// (".vd-save-PID-N.journal") only once it is complete and on disk; then the files are moved, the
// folder is flushed, and the journal is removed. The sweep completes the moves of a journal whose
// process is gone; without a journal, a gone process's temporary files are only removed.
namespace vd::replacement {

struct Move {
  TempFile& file;      // finished
  std::string target;  // a plain name in the file's folder
};

struct Failure {
  int error = 0;    // 0: every file is in place
  size_t move = 0;  // the move that failed (a journal that could not be written: the first)
};

// Moves each file onto its target. When the journal or the first move fails, none is moved; a
// later move that fails leaves the rest listed in the journal, for the sweep to complete.
Failure replaceTogether(int dirFd, std::span<const Move> moves);

// The journal of a replacement, locked (a sweep leaves a locked journal alone) while this lives.
class Journal {
 public:
  // Writes the journal of `moves` into `dirFd` (which must outlive this): complete and on disk
  // when it returns 0, else the errno and no journal.
  int write(int dirFd, std::span<const Move> moves);
  const std::string& name() const { return name_; }
  void remove();

 private:
  int dirFd_ = -1;
  std::string name_;
  doshost::Fd held_;
};

// The sweep's part, for the journal `name` of the process `writer`, which is gone. A journal of
// this user is completed: every listed file still there is moved onto its target, then the
// journal goes. One that is damaged, names anything but plain names of this folder, or lists
// files that are not the ones there, is removed without moving anything. A journal of another
// user, a locked one, or one whose move fails now is left as it is. Returns whether the journal
// is gone: the files of one that stays are still needed.
bool settleJournal(int dirFd, const std::string& name, pid_t writer);

}  // namespace vd::replacement
