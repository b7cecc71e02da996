/*
 * Turns a PNG into a picture file and the palette file beside it, then prints what to type to load
 * it in place. The PNG is read, its size and position are checked, its colours are converted, and
 * the two files are written last. ConvertError becomes a message and a failure status; UsageError
 * passes to the caller.
 */
#include "convert/import_command.h"

#include <array>
#include <filesystem>
#include <iomanip>
#include <ostream>
#include <string>

#include "convert/convert_error.h"
#include "convert/file_bytes.h"
#include "convert/palette_source.h"
#include "convert/picture_import.h"
#include "convert/png_reader.h"
#include "convert/screen_stream.h"
#include "convert/staged_file.h"
#include "convert/subcommand_args.h"
#include "logic/files/file_menu.h"
#include "logic/files/palette_file.h"
#include "platform/exit_status.h"

namespace vd {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kAt = "--at", kReduce = "--reduce";
constexpr std::array<OptionSpec, 2> kOptions{{{kAt, true}, {kReduce, false}}};
constexpr size_t kOperands = 2;

// The palette file written beside OUT: one there already, in whatever case, is replaced.
fs::path paletteBeside(const fs::path& picture) {
  fs::path beside = findBeside(picture, PaletteFile::kExtension);
  // No palette file is there yet, so its name is made from the picture's.
  if (beside.empty()) {
    beside = picture;
    beside.replace_extension(PaletteFile::kExtension);
  }
  return beside;
}

void write(const fs::path& in, const fs::path& outPicture, const ImportedPicture& picture) {
  const fs::path outPalette = paletteBeside(outPicture);
  // Both outputs are checked before a temporary file is made, since IN could be named like the
  // picture or like its palette.
  refuseToOverwrite(in, outPicture);
  refuseToOverwrite(in, outPalette);
  StagedFile image(outPicture);
  StagedFile palette(outPalette);
  // Both temporaries are written in full before the first commit, so a write that fails leaves by
  // exception with neither file committed. Errors name the final file, not the temporary.
  writeFileBytes(image.temporary(), screenFileBytes(picture.stream), outPicture);
  writeFileBytes(palette.temporary(), paletteFileBytes(picture.palette), palette.target());
  image.commit();
  palette.commit();
}

}  // namespace

int runImport(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  const SubcommandArgs a(args, kOptions);
  if (a.operands().size() != kOperands) throw UsageError("expected IN.png OUT.p16");
  const fs::path in(a.operands()[0]), outPicture(a.operands()[1]);
  // Without --at the picture goes to the top left corner.
  int x = 0, y = 0;
  if (auto v = a.value(kAt)) {
    const std::vector<int> at = numberList(kAt, *v, 2);
    x = at[0];
    y = at[1];
  }
  try {
    const RgbaImage image = readPng(in);
    // The ends are inclusive: 100 pixels placed at x = 20 cover 20 to 119.
    const Region region{x, x + image.width - 1, y, y + image.height - 1};
    // Tested before the region, because a width of 1 gives x1 == x2, which valid() refuses too,
    // and the message would then wrongly speak of the screen's edge.
    if (image.width < 2 || image.height < 2) {
      failOn(in, "is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                     " pixels; the painter's pictures are at least 2 x 2");
    }
    if (!region.valid()) {
      failOn(in, "at " + std::to_string(x) + "," + std::to_string(y) +
                     " reaches beyond the 640 x 400 screen");
    }
    const ImportedPicture picture = importPicture(image, a.has(kReduce), in);
    // The report follows the writing, so it appears only when both files have been committed.
    write(in, outPicture, picture);
    const std::string name = outPicture.stem().string();
    out << outPicture.string() << ": " << image.width << " x " << image.height << " pixels, "
        << picture.colours << " colours";
    if (picture.meanError)
      out << ", mean error " << std::fixed << std::setprecision(2) << *picture.meanError
          << " of 255 a gun";
    out << "\nto load it where it belongs, hold SHIFT at the painter's load prompt and type "
        << name << "," << region.x1 << "," << region.x2 << "," << region.y1 << "," << region.y2
        << "\n";
    // A long name is no failure: the files are already written and can be renamed.
    if (name.size() > FileMenu::kNameMax)
      out << "(the painter takes names of at most " << FileMenu::kNameMax
          << " characters: rename the file to load it)\n";
  } catch (const ConvertError& e) {
    err << "veldran import: " << e.what() << "\n";
    return kExitSomeFailed;
  }
  return kExitOk;
}

}  // namespace vd
