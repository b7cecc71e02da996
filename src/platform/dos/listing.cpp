/*
 * Lays out directory entries on a text layer by moving the cursor to a fixed column before each
 * piece, so no padding is printed. printListing picks the slot and ends the rows, and printEntry
 * places the pieces inside a slot.
 */
#include "platform/dos/listing.h"

#include <array>
#include <string_view>

#include "platform/text_layer.h"

namespace vd {
namespace {

constexpr std::array<int, 2> kEntryColumns = {0, 40};
constexpr int kExtensionColumn = 9;  // from the entry's column
constexpr int kDirectoryColumn = 13;
constexpr int kSizeLastColumn = 20;  // the size's last digit
constexpr std::string_view kDirectoryMark = "<DIR>";
constexpr std::string_view kFreeWords = " Bytes free";

void printAt(TextLayer& text, int column, std::string_view s) {
  text.locate(column, text.cursorRow());
  text.print(s);
}

void printEntry(TextLayer& text, int column, const ListedEntry& entry) {
  printAt(text, column, entry.name.name);
  printAt(text, column + kExtensionColumn, entry.name.extension);
  if (entry.isDirectory) {
    printAt(text, column + kDirectoryColumn, kDirectoryMark);
  } else {
    const std::string size = std::to_string(entry.size);
    // Right-aligns the size: 1234 in the left slot starts at 0 + 20 + 1 - 4 = 17, so its last
    // digit lands on column 20.
    printAt(text, column + kSizeLastColumn + 1 - static_cast<int>(size.size()), size);
  }
}

}  // namespace

void printListing(const std::vector<ListedEntry>& entries, uint64_t freeBytes, TextLayer& text,
                  const std::function<bool()>& stopRequested) {
  if (text.cursorColumn() != 0) text.newline();
  for (size_t i = 0; i < entries.size(); ++i) {
    const size_t slot = i % kEntryColumns.size();
    printEntry(text, kEntryColumns[slot], entries[i]);
    // The last entry ends its row even in the left slot, so the free bytes start a new line.
    if (slot + 1 == kEntryColumns.size() || i + 1 == entries.size()) text.newline();
    // A stop also skips the free bytes line.
    if (stopRequested && stopRequested()) return;
  }
  text.print(std::to_string(freeBytes) + std::string(kFreeWords));
  text.newline();
}

}  // namespace vd
