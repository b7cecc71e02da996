#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/dos.h"

namespace vd {

// Everything the command line sets.
struct Options {
  DriveMap drives;  // 'A'..'C'
  int scale = 0;    // whole window scale; 0 = the largest that fits
  bool fullscreen = false;
  bool aspect = false;  // show the 640 x 400 screen at 4:3, as on the PC-9801's monitor
  std::string screenshotDir;  // where F12 saves; empty = the user's pictures folder
  // --key rebinds in order: (host key name, PC-98 key name); the PC-98 names are checked here,
  // the host names by the window.
  std::vector<std::pair<std::string, std::string>> keys;
  bool headless = false;
  std::string script;
  int64_t maxVirtualSeconds = 3600;  // headless: virtual time a script may take
  bool help = false;
  bool version = false;
};

}  // namespace vd
