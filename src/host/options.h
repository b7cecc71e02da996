#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/dos.h"

namespace vd {

// Commands a headless run may carry out, and bytes its shots and dumps may write, unless told
// otherwise: bounds for what takes no virtual time (a script of only shots would otherwise run
// for as long as it is, and one of only dumps fill the disk).
constexpr uint64_t kDefaultMaxCommands = 100'000;
constexpr uint64_t kDefaultMaxDumpBytes = uint64_t{1} << 30;

// Everything the command line sets.
struct Options {
  DriveMap drives;  // 'A'..'C'
  int scale = 0;    // whole window scale; 0 = the largest that fits
  bool fullscreen = false;
  bool aspect = false;        // show the 640 x 400 screen at 4:3, as on the PC-9801's monitor
  std::string screenshotDir;  // where F12 saves; empty = the user's pictures folder
  // --key rebinds in order: (host key name, PC-98 key name); the PC-98 names are checked here,
  // the host names by the window.
  std::vector<std::pair<std::string, std::string>> keys;
  bool headless = false;
  std::string script;
  int64_t maxVirtualSeconds = 3600;              // headless: virtual time a script may take
  uint64_t maxCommands = kDefaultMaxCommands;    // headless: commands a script may carry out
  uint64_t maxDumpBytes = kDefaultMaxDumpBytes;  // headless: bytes its shots and dumps may write
  bool help = false;
  bool version = false;
};

}  // namespace vd
