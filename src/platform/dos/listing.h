#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos/path.h"

namespace vd {

class TextLayer;

struct ListedEntry {
  dospath::Name83 name;
  bool isDirectory = false;
  uint64_t size = 0;
};

// Prints the entries two to a row at columns 0 and 40 (name, extension 9 columns on, "<DIR>" 13
// columns on or the size ending 20 columns on), then a line with the free bytes. `stopRequested`
// is asked after each entry; true ends the listing there.
void printListing(const std::vector<ListedEntry>& entries, uint64_t freeBytes, TextLayer& text,
                  const std::function<bool()>& stopRequested);

}  // namespace vd
