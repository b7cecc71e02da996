/*
 * Dispatches the first argument to a subcommand through a table of names and functions, and turns
 * the ways a run can end into an exit status. A first argument that matches no name gives an empty
 * result, so the caller can go on with its own handling. Help is answered here; everything else
 * after the name is passed to the subcommand's function, which does its own parsing.
 */
#include "convert/subcommands.h"

#include <ostream>
#include <string>

#include "convert/convert_error.h"
#include "convert/disk_command.h"
#include "convert/export_command.h"
#include "convert/import_command.h"
#include "convert/tiles_command.h"
#include "host/termination.h"
#include "platform/exit_status.h"

namespace vd {
namespace {

constexpr std::string_view kHelp = "--help";

// The text starts with a blank line, which sets it off when it follows other help; help for a
// single subcommand cuts that line. It is written by hand apart from the table below, so a new
// subcommand or option needs an edit here too.
constexpr std::string_view kUsage =
    "\n"
    "subcommands (pictures in and out without the painter):\n"
    "\n"
    "  veldran export PICTURE.p16|FOLDER|IMAGE... [-o OUT.png | --out-dir DIR]\n"
    "                 [--palette FILE.C16] [--region X1,X2,Y1,Y2] [--scale N] [--aspect]\n"
    "                 [--quiet]\n"
    "      screen images as PNG pictures, in the colours the display shows (the .C16 beside\n"
    "      each picture, else the default palette); pixels the file does not reach are\n"
    "      transparent; --out-dir is made if missing; --scale 1 to 8 magnifies, --aspect\n"
    "      gives the 4:3 picture\n"
    "  veldran import IN.png OUT.p16 [--at X,Y] [--reduce] [--background COLOUR] [--quiet]\n"
    "      a PNG of at most 640 x 400 pixels and 16 colours (more with --reduce) as a screen\n"
    "      image and a .C16 palette beside it; see-through pixels are put on COLOUR (#rrggbb\n"
    "      or a palette number 0-15, default white); prints the name and region to type\n"
    "  veldran tiles PATTERN.PTN OUT.png [--palette FILE.C16] [--scale N] [--quiet]\n"
    "      a sheet of the 32 tiles of a pattern file, numbered, magnified (default 8)\n"
    "  veldran disk new FILE [--format 2hd|1.44m] [--fdi|--d88]\n"
    "      a blank formatted floppy disk image (raw unless FILE ends .fdi or .d88)\n"
    "  veldran disk ls IMAGE[@N]\n"
    "      the files and folders on a disk image (@N: the Nth disk of a D88 image)\n"
    "\n"
    "  A file inside a raw, FDI or D88 disk image is IMAGE::PATH (old.d88::PICS/SEA.P16)\n"
    "  wherever a subcommand takes a file; export IMAGE exports every picture on it.\n"
    "\n"
    "  Each prints a line for every file it writes (--quiet: none). An output is never one\n"
    "  of the run's inputs, nor a symbolic link; -- ends the options.\n"
    "  A subcommand exits with 0 when all went well, 1 when a file could not be converted\n"
    "  (a batch goes on with the others), 64 for a wrong command line, 128 + N when signal N\n"
    "  ended it.\n";

using Runner = int (*)(std::span<const std::string_view>, std::ostream&, std::ostream&);

// The function receives the arguments after the name, then the output and error streams, and its
// return value becomes the exit status.
struct Subcommand {
  std::string_view name;
  Runner run;
};

const Subcommand kSubcommands[] = {
    {"export", runExport}, {"import", runImport}, {"tiles", runTiles}, {"disk", runDisk}};

}  // namespace

std::optional<int> runSubcommand(std::span<const std::string_view> args, DeferredStream out,
                                 DeferredStream err) {
  // An empty result differs from status 0: it means no subcommand ran. Neither stream has been
  // touched on this path or when no name matches.
  if (args.empty()) return std::nullopt;
  for (const Subcommand& s : kSubcommands) {
    if (args[0] != s.name) continue;
    const auto rest = args.subspan(1);
    // Help is recognised only as the sole argument, and prints the text for all subcommands. In
    // "export --help X" it goes to the export function like any other argument.
    if (rest.size() == 1 && rest[0] == kHelp) {
      out << kUsage.substr(1);
      return kExitOk;
    }
    // A signal is noted and the run ends at its next step: an output being written is finished
    // or removed, never left half-written (see StagedFile).
    catchTerminationSignals();
    try {
      // The streams are obtained only now that a subcommand is certain to run. Just two exceptions
      // are turned into a status here; any other passes on to the caller.
      return s.run(rest, out.get(), err.get());
    } catch (const Terminated& t) {
      // Reached when a step of the run noticed a recorded signal and threw; the status is 128 + N,
      // as the help text promises.
      return t.exitStatus();
    } catch (const UsageError& e) {
      // A mistyped option gives, for example, "veldran tiles: unknown option --foo" and then the
      // hint.
      err << "veldran " << s.name << ": " << e.what() << "\nTry 'veldran --help'.\n";
      return kExitBadCommandLine;
    }
  }
  return std::nullopt;
}

std::string_view subcommandUsage() { return kUsage; }

}  // namespace vd
