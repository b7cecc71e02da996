/*
 * Turns a pattern file into one PNG sheet of its tiles and reports the outcome as an exit status.
 * The arguments are examined ahead of the try block, so a wrong command line leaves as an
 * exception, while a ConvertError raised during the work becomes a message on err. Inside the
 * block the output path is checked against the inputs first, then palette and pattern are read,
 * and the PNG is written last.
 */
#include "convert/tiles_command.h"

#include <array>
#include <filesystem>
#include <ostream>

#include "convert/convert_error.h"
#include "convert/file_bytes.h"
#include "convert/palette_source.h"
#include "convert/png_output.h"
#include "convert/run_inputs.h"
#include "convert/subcommand_args.h"
#include "convert/tile_sheet.h"
#include "platform/dos/memory_image.h"
#include "platform/exit_status.h"

namespace vd {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPalette = "--palette", kScale = "--scale", kQuiet = "--quiet";
constexpr std::array<OptionSpec, 3> kOptions{{{kPalette, true}, {kScale, true}, {kQuiet, false}}};
constexpr size_t kOperands = 2;
constexpr int kDefaultScale = 8, kMaxScale = 16;

}  // namespace

int runTiles(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  const SubcommandArgs a(args, kOptions);
  if (a.operands().size() != kOperands) throw UsageError("expected PATTERN.PTN OUT.png");
  int scale = kDefaultScale;
  if (auto v = a.value(kScale)) scale = numberArgument(kScale, *v, 1, kMaxScale);
  const fs::path pattern(a.operands()[0]), png(a.operands()[1]);
  try {
    RunInputs inputs;
    inputs.add(pattern);
    if (auto v = a.value(kPalette)) inputs.add(fs::path(*v));
    // Has to follow both add calls and come before writePicture, so that a PNG path naming an
    // input is turned down while that input is still intact.
    inputs.refuseAsOutput(png);
    const PaletteModel::Table palette =
        a.value(kPalette) ? readPaletteFile(fs::path(*a.value(kPalette))) : PaletteModel::kDefault;
    const std::vector<uint8_t> bytes = readFileBytes(pattern, dosimage::kSizeLimit);
    // A file of exactly kSizeLimit bytes is refused too.
    if (bytes.size() >= dosimage::kSizeLimit) failOn(pattern, "is too large for a pattern file");
    const IndexedImage sheet = tileSheet(tilesOfPattern(bytes), palette, scale);
    writePicture(png, sheet);
    if (!a.has(kQuiet))
      out << png.string() << ": " << sheet.width << " x " << sheet.height << " pixels, the "
          << kTileCount << " tiles of " << pattern.string() << "\n";
  } catch (const ConvertError& e) {
    err << "veldran tiles: " << e.what() << "\n";
    return kExitSomeFailed;
  }
  return kExitOk;
}

}  // namespace vd
