/*
 * Parses the command line, reads the palette and the pattern, and writes the tile sheet as a
 * picture. The arguments are checked outside the try block, so a UsageError reaches the caller,
 * while a ConvertError raised by the work itself is printed to `err` and gives kExitSomeFailed.
 */
#include "convert/tiles_command.h"

#include <array>
#include <filesystem>
#include <ostream>

#include "convert/convert_error.h"
#include "convert/file_bytes.h"
#include "convert/palette_source.h"
#include "convert/png_output.h"
#include "convert/subcommand_args.h"
#include "convert/tile_sheet.h"
#include "platform/dos/memory_image.h"
#include "platform/exit_status.h"

namespace vd {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPalette = "--palette", kScale = "--scale";
constexpr std::array<OptionSpec, 2> kOptions{{{kPalette, true}, {kScale, true}}};
constexpr size_t kOperands = 2;
constexpr int kDefaultScale = 8, kMaxScale = 16;

}  // namespace

int runTiles(std::span<const std::string_view> args, std::ostream& err) {
  const SubcommandArgs a(args, kOptions);
  if (a.operands().size() != kOperands) throw UsageError("expected PATTERN.PTN OUT.png");
  int scale = kDefaultScale;
  if (auto v = a.value(kScale)) scale = numberArgument(kScale, *v, 1, kMaxScale);
  const fs::path pattern(a.operands()[0]), png(a.operands()[1]);
  try {
    const PaletteModel::Table palette =
        a.value(kPalette) ? readPaletteFile(fs::path(*a.value(kPalette))) : PaletteModel::kDefault;
    const std::vector<uint8_t> bytes = readFileBytes(pattern, dosimage::kSizeLimit);
    // A file of exactly the limit is refused too.
    if (bytes.size() >= dosimage::kSizeLimit) failOn(pattern, "is too large for a pattern file");
    // The sheet is complete before writePicture is called, so an unreadable palette or pattern
    // ends the command with the output untouched.
    writePicture(png, tileSheet(tilesOfPattern(bytes), palette, scale));
  } catch (const ConvertError& e) {
    err << "veldran tiles: " << e.what() << "\n";
    return kExitSomeFailed;
  }
  return kExitOk;
}

}  // namespace vd
