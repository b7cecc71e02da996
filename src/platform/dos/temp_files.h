#pragma once
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

// The hidden files a save or a conversion writes before it replaces the old file:
// ".vd-save-PID-N", and ".vd-save-PID-N.journal" for files replaced together
// (replacement_journal.h). One that is killed leaves such files behind; nothing but the sweeps
// below may ever remove, move or count them.
namespace vd::dostemp {

// The name of the N-th temporary file of this process.
std::string nameFor(unsigned n);
// The name a journal written as the temporary file `tempName` takes once it is complete.
std::string journalNameFor(std::string_view tempName);
// The process that wrote the temporary file `hostName` (not a journal), or nothing.
std::optional<pid_t> writerOf(std::string_view hostName);
// Whether `hostName` has the form of a temporary save file or a journal of any process.
bool isTempName(std::string_view hostName);
// Sweeps `dirFd` and its subfolders (links not followed) of what processes that no longer run
// left: the journals first, each completed or discarded as replacement_journal.h says, then the
// temporary files that no journal still needs and no process holds locked.
void removeStale(int dirFd);
// The same in `dirFd` alone: a conversion's output folder may be any folder, however large.
void removeStaleHere(int dirFd);
// Marks an open temporary file as in use, for as long as `fd` is open.
void markInUse(int fd);

}  // namespace vd::dostemp
