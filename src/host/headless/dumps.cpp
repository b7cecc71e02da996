/*
 * Turns text cells and palette entries into text for dumps, and writes bytes to files. Both cell
 * functions end in codesAsUtf8(), which converts each cell through Shift-JIS.
 */
#include "host/headless/dumps.h"

#include <cstdio>
#include <fstream>
#include <vector>

#include "host/function_key_row.h"
#include "platform/sjis.h"

namespace vd {
namespace {

constexpr int kPaletteEntries = 16;

std::string cellAsSjis(uint16_t code) {
  if (code == 0 || code == kBlankCell) return " ";
  // High byte first, as Shift-JIS stores it: 0x82A0 becomes the bytes 82 A0.
  if (code > 0xFF) return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  return std::string(1, static_cast<char>(code));
}

// Cell codes as UTF-8: a blank cell as a space, a double-byte character once.
std::string codesAsUtf8(std::span<const uint16_t> codes) {
  std::string utf8;
  bool afterWide = false;
  for (const uint16_t code : codes) {
    if (code == kWideTail) {
      if (!afterWide) utf8 += ' ';  // a right half without its left one shows nothing
      afterWide = false;
      continue;
    }
    // Lets the one kWideTail after a wide character vanish; a second tail in a row becomes a
    // space.
    afterWide = code > 0xFF;
    utf8 += sjis::toUtf8(cellAsSjis(code));  // cell by cell: a lone lead byte stays alone
  }
  return utf8;
}

}  // namespace

std::string cellsAsUtf8(const TextLayer& text, int column, int row, int count) {
  std::vector<uint16_t> codes;
  for (int i = 0; i < count; ++i) {
    // Counts cells across the whole screen, so a run past the last column goes on at the start of
    // the next row.
    const int at = row * kTextColumns + column + i;
    // Cells past the last row are dropped, so the result may cover fewer than `count`.
    if (at >= kTextColumns * kTextRows) break;
    codes.push_back(text.cell(at % kTextColumns, at / kTextColumns));
  }
  return codesAsUtf8(codes);
}

std::string textDump(const TextLayer& text) {
  std::string out;
  for (int row = 0; row < kTextRows; ++row) {
    if (row == kFunctionKeyRow && text.functionKeyRow()) {
      // Cells outside the boxes have code 0 and come out as spaces, which keeps the boxes in their
      // columns.
      out += codesAsUtf8(functionKeyCells(text).code);
    } else {
      out += cellsAsUtf8(text, 0, row, kTextColumns);
    }
    out += '\n';
  }
  return out;
}

std::string paletteDump(const Graphics& gfx, const PaletteLevels& levels) {
  std::string out;
  for (int e = 0; e < kPaletteEntries; ++e) {
    int r = 0, g = 0, b = 0;
    levels(e, r, g, b);
    char line[64];
    std::snprintf(line, sizeof line, "%d %03X %d %d %d\n", e, gfx.paletteEntry(e), r, g, b);
    out += line;
  }
  return out;
}

bool writeFile(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so a late write error also shows in the state returned
  // below.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace vd
