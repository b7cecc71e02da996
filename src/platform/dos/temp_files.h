#pragma once
#include <string>
#include <string_view>

// The hidden files a save or a conversion writes before it replaces the old file:
// ".vd-save-PID-N". One that is killed leaves such a file behind; nothing but the sweeps below
// may ever remove or count it.
namespace vd::dostemp {

// The name of the N-th temporary file of this process.
std::string nameFor(unsigned n);
// Whether `hostName` has the form of a temporary save file of any process.
bool isTempName(std::string_view hostName);
// Removes, in `dirFd` and its subfolders (links not followed), the temporary save files of
// processes that no longer run and that no process holds locked.
void removeStale(int dirFd);
// The same in `dirFd` alone: a conversion's output folder may be any folder, however large.
void removeStaleHere(int dirFd);
// Marks an open temporary file as in use, for as long as `fd` is open.
void markInUse(int fd);

}  // namespace vd::dostemp
