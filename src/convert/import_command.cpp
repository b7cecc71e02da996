/*
 * Turns a PNG into a screen image file and the palette file beside it. runImport parses the
 * operands and options first, where a mistake throws UsageError to the caller; from then on a
 * ConvertError is caught, printed to err and answered with kExitSomeFailed. Both output paths are
 * settled and checked against the input before the PNG is read. The picture is then converted in
 * memory, and only after that are the two files written, so a refused picture leaves the old ones
 * alone. The report comes last.
 */
#include "convert/import_command.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <ostream>
#include <string>

#include "convert/convert_error.h"
#include "convert/file_bytes.h"
#include "convert/image_paths.h"
#include "convert/palette_source.h"
#include "convert/picture_import.h"
#include "convert/png_reader.h"
#include "convert/run_inputs.h"
#include "convert/staged_file.h"
#include "convert/subcommand_args.h"
#include "formats/file_names.h"
#include "formats/palette_format.h"
#include "formats/screen_format.h"
#include "platform/ascii.h"
#include "platform/dos/path.h"
#include "platform/exit_status.h"
#include "platform/graphics.h"

namespace vd {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kAt = "--at", kReduce = "--reduce", kBackground = "--background",
                           kQuiet = "--quiet";
// The flag says whether the option takes a value: runImport asks value() for the true ones and
// has() for the others.
constexpr std::array<OptionSpec, 4> kOptions{
    {{kAt, true}, {kReduce, false}, {kBackground, true}, {kQuiet, false}}};
constexpr size_t kOperands = 2;
constexpr char kHexSign = '#';
constexpr size_t kHexDigits = 6;
constexpr int kHexBase = 16;

// "#rrggbb", or a number of the default palette.
Background backgroundArgument(std::string_view text) {
  Background b;
  b.given = true;
  if (text.size() == 1 + kHexDigits && text[0] == kHexSign) {
    // from_chars stops at the first character that is no hex digit, so `end` must be the end of
    // the text: "#ff8000" gives 0xFF8000, while "#12345g" stops early and falls through to the
    // error.
    const auto [end, ec] =
        std::from_chars(text.data() + 1, text.data() + text.size(), b.rgb, kHexBase);
    if (ec == std::errc() && end == text.data() + text.size()) return b;
  } else if (!text.empty() && text[0] != kHexSign && text[0] != '-' && text[0] != '+') {
    // A leading '-' is kept out above because from_chars would read "-0" as 0. "07" passes as 7,
    // "16" and "7x" do not.
    int number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec == std::errc() && end == text.data() + text.size() && number >= 0 &&
        number < PaletteModel::kEntries) {
      // displayColour sets the alpha byte, which a Background's 0xRRGGBB does not carry.
      b.rgb = displayColour(PaletteModel::kDefault[number]) & 0xFFFFFF;
      return b;
    }
  }
  throw UsageError(std::string(kBackground) + " " + std::string(text) +
                   ": expected #rrggbb or a palette number 0 to 15");
}

std::string hexColour(uint32_t rgb) {
  // Room for the sign, six digits and the closing zero; the mask keeps the number from needing
  // more than six digits.
  char s[1 + kHexDigits + 1];
  std::snprintf(s, sizeof s, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
  return s;
}

// The palette file written beside OUT: one there already, in whatever case, is replaced. A
// target spelled as a palette file would put both on one path, so it is refused.
fs::path paletteBeside(const fs::path& picture) {
  // Both sides are lowered, so the refusal holds for any mix of case in the extension.
  const std::string extension = lowerAscii(picture.extension().string());
  if (extension == lowerAscii(std::string(file_names::kPaletteExtension)))
    failOn(picture, "names a palette file; give the picture's name, ending .p16");
  // A palette found keeps its own spelling, so that no second file differing only in case appears
  // beside it.
  fs::path beside = findBeside(picture, file_names::kPaletteExtension);
  if (beside.empty()) {
    beside = picture;
    beside.replace_extension(file_names::kPaletteExtension);
  }
  return beside;
}

// Both files, so that an interruption leaves both old or both new. Into a disk image the picture
// goes first, then its palette, each whole before the next.
void write(const fs::path& outPicture, const fs::path& outPalette, const ImportedPicture& picture) {
  if (imagepath::of(outPicture)) {
    // An Output holds only a span, so both vectors must live until imagepath::write returns.
    const std::vector<uint8_t> image = screen_format::fileBytes(picture.stream);
    const std::vector<uint8_t> palette = palette_format::fileBytes(picture.palette);
    const imagepath::Output outputs[] = {{outPicture, image}, {outPalette, palette}};
    imagepath::write(outputs);
    return;
  }
  StagedFile image(outPicture);
  StagedFile palette(outPalette, image);
  image.write(screen_format::fileBytes(picture.stream));
  palette.write(palette_format::fileBytes(picture.palette));
  // Neither file is committed until both are written and finished, so a failure while writing the
  // palette is met before the new picture takes its place.
  image.finish();
  palette.finish();
  StagedFile::commitBoth(image, palette);
}

}  // namespace

int runImport(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  const SubcommandArgs a(args, kOptions);
  if (a.operands().size() != kOperands) throw UsageError("expected IN.png OUT.p16");
  const fs::path in(a.operands()[0]), outPicture(a.operands()[1]);
  int x = 0, y = 0;
  if (auto v = a.value(kAt)) {
    const std::vector<int> at = numberList(kAt, *v, 2);
    x = at[0];
    y = at[1];
  }
  // Without the option the colour stays white and `given` stays false; importPicture needs that
  // difference, as it may leave out a transparent end only when no background was asked for.
  Background background;
  if (auto v = a.value(kBackground)) background = backgroundArgument(*v);
  const bool quiet = a.has(kQuiet);
  try {
    // Worked out ahead of the checks below, because the palette's path is an output too and must
    // not be the input either.
    const fs::path outPalette = paletteBeside(outPicture);
    RunInputs inputs;
    inputs.add(in);
    // Before anything is read or written (the PNG may be a stream that can be read only once).
    inputs.refuseAsOutput(outPicture);
    inputs.refuseAsOutput(outPalette);
    const RgbaImage image = readPng(in);
    if (image.width < 2 || image.height < 2) {
      failOn(in, "is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                     " pixels; the painter's pictures are at least 2 x 2");
    }
    // Checked apart so that no sum can overflow.
    const bool onScreen =
        x >= 0 && y >= 0 && x <= kScreenWidth - image.width && y <= kScreenHeight - image.height;
    // An image 600 pixels wide may start at x = 40 at most. One wider than the screen makes the
    // bound negative, which no x from 0 up can meet, so it is refused here as well.
    if (!onScreen) {
      failOn(in, "at " + std::to_string(x) + "," + std::to_string(y) +
                     " reaches beyond the 640 x 400 screen");
    }
    // Both ends are inclusive: 100 x 50 pixels at 8,16 cover columns 8 to 107 and rows 16 to 65.
    // The same four numbers are printed below for the painter's prompt.
    const screen_format::Region region{x, x + image.width - 1, y, y + image.height - 1};
    const ImportedPicture picture = importPicture(image, a.has(kReduce), background, in);
    write(outPicture, outPalette, picture);
    if (quiet) return kExitOk;
    // The name as the painter's prompt shows it once typed.
    const std::optional<imagepath::ImagePath> inImage = imagepath::of(outPicture);
    // For a picture in a disk image the name comes from the path inside it, not from the host's
    // file name; the extension is dropped in both cases.
    const std::string name = dospath::upperAscii(
        fs::path(inImage ? imagepath::fileName(*inImage) : outPicture.filename().string())
            .stem()
            .string());
    out << outPicture.string() << ": " << image.width << " x " << image.height << " pixels, "
        << picture.colours << " colours";
    if (picture.meanError)
      out << ", mean error " << std::fixed << std::setprecision(2) << *picture.meanError
          << " of 255 a gun";
    if (picture.seeThrough > 0)
      out << ", " << picture.seeThrough << " see-through pixels put on "
          << (background.given ? "" : "white ") << hexColour(background.rgb)
          << (background.given ? "" : " (--background chooses another colour)");
    out << "\n" << outPalette.string() << ": its palette\n";
    out << "to load it where it belongs: at the painter's screen load press SHIFT+RETURN at the "
           "directory prompt, then type "
        << name << "," << region.x1 << "," << region.x2 << "," << region.y1 << "," << region.y2
        << " and RETURN at the name prompt\n";
    // Only a remark: the files are already written, and the run still ends with kExitOk.
    if (name.size() > file_names::kNameMax)
      out << "(the painter takes names of at most " << file_names::kNameMax
          << " characters: rename the file to load it)\n";
  } catch (const ConvertError& e) {
    err << "veldran import: " << e.what() << "\n";
    return kExitSomeFailed;
  }
  return kExitOk;
}

}  // namespace vd
