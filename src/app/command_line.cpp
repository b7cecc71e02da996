/*
 * Turns the program's arguments into an Options value, or into one line of text saying what is
 * wrong with them. The parser steps an argument cursor through the list, handing drive and key
 * values to their own helpers and numbers to a range-checked reader. A problem found at any depth
 * is thrown as a usage error, which the public entry point catches and returns as a message. Rules
 * that join several options are tested after the last argument, so the order of options does not
 * matter to them. The help text is put together here too.
 */
#include "app/command_line.h"

#include <charconv>
#include <limits>

#include "convert/subcommands.h"
#include "host/key_names.h"
#include "platform/dos/disk_image.h"

namespace vd {
namespace {

constexpr int kMinScale = 1, kMaxScale = 16;  // scale 0 inside means "the largest that fits"
// Far beyond any script, and still microseconds within 64 bits.
constexpr int64_t kMaxVirtualSeconds = int64_t{1} << 40;
// The largest value taken for a command or dump-byte limit; it would also fit a signed 64-bit
// number.
constexpr uint64_t kMaxLimit = uint64_t{1} << 62;
constexpr std::string_view kOptionPrefix = "--";
constexpr std::string_view kReadOnly = "ro";
constexpr std::string_view kSizePrefix = "size=";

constexpr std::string_view kFirstSteps =
    "First steps in the window: choose a paint size first (press SHIFT, let go, then 1 to 5).\n"
    "The left button opens the panel: right-click a swatch to pick a tile, SPACE closes it.\n"
    "Paint with the right button; f9 opens the pattern-edit screen, SPACE there the files.\n"
    "The window's title says where you are and what the painter waits for.\n"
    "STOP (Pause, or CTRL+C) asks to quit: y, then RETURN. The manual: man veldran.\n"
    "\n";

// The ranges and defaults quoted here are plain text, tied to no constant: a change to kMaxScale,
// for example, needs "1 to 16" changed here and in the message in parse().
constexpr std::string_view kUsage =
    "usage: veldran [options]\n"
    "       veldran export|import|tiles ... (below)\n"
    "\n"
    "  --drive X=DIR[,ro][,size=BYTES]  drive X (A, B or C) is the folder DIR; ro makes it\n"
    "                                   write-protected, size gives its capacity in bytes;\n"
    "                                   a later --drive of a letter replaces an earlier one\n"
    "  --drive X=IMAGE[@N][,ro]         drive X is the FAT disk in a raw, FDI or D88 image\n"
    "                                   (@N: the Nth disk of a D88 image holding several)\n"
    "  --scale N                        window scale 1 to 16 (default: the largest that fits)\n"
    "  --fullscreen                     start in full screen\n"
    "  --aspect                         show the screen at 4:3\n"
    "  --screenshot-dir DIR             F12 saves screenshots in DIR (default: the folder\n"
    "                                   veldran in $XDG_PICTURES_DIR or ~/Pictures)\n"
    "  --key HOSTKEY=KEY                bind a host key to a PC-98 key\n"
    "  --headless --script FILE         run a script without a window\n"
    "  --max-virtual-time SECONDS       headless: stop a script after SECONDS of virtual time\n"
    "                                   (exit status 4; default 3600)\n"
    "  --max-commands N                 headless: stop a script after N commands (exit status\n"
    "                                   4; default 100000)\n"
    "  --max-dump-bytes N               headless: stop a script once its shots and dumps have\n"
    "                                   written N bytes (exit status 4; default 1073741824)\n"
    "  -h, --help                       show this text\n"
    "  --version                        show the version\n"
    "\n"
    "Exit status: 0 ended through the quit prompt or the window closed; headless, every expect\n"
    "held. 1 the window could not be opened; headless, an expect failed. 2 headless, the script\n"
    "is wrong or unreadable, or a dump could not be written. 3 the program stopped on an error.\n"
    "4 headless, a --max-* limit ran out. 64 a wrong option or --key binding. 128 + N ended\n"
    "by signal N.\n";

// Carries a finished message from any depth of the parsing up to parseCommandLine(). It does not
// derive from std::exception, so a handler for that type would not catch it.
struct UsageError {
  std::string message;
};

// "OPTION VALUE: PROBLEM"
[[noreturn]] void wrong(std::string_view option, std::string_view value, std::string_view problem) {
  // Callers rely on this never returning: addDrive() indexes and dereferences right after its
  // checks, with no return of its own.
  std::string m(option);
  m.append(" ").append(value).append(": ").append(problem);
  throw UsageError{m};
}

// Reads a decimal number that must fill the whole text and lie in min to max, both included.
// Nothing comes back for an empty text, a leading space or "+", trailing characters as in "12x",
// or a number too large for T.
template <typename T>
std::optional<T> wholeNumber(std::string_view text, T min, T max) {
  T v{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max) return {};
  return v;
}

// Gives one item more than there are commas, empty ones included: "a,,ro" becomes "a", "" and
// "ro". The list therefore always has a first item, which addDrive() uses unchecked. The items are
// views into the text passed in.
std::vector<std::string_view> splitAtCommas(std::string_view text) {
  std::vector<std::string_view> items;
  for (size_t comma; (comma = text.find(',')) != std::string_view::npos;) {
    items.push_back(text.substr(0, comma));
    text.remove_prefix(comma + 1);
  }
  items.push_back(text);
  return items;
}

// X=DIR[,ro][,size=BYTES] or X=IMAGE[@N][,ro]; the path holds no comma. A later --drive of the
// same letter replaces an earlier one, so that options appended to a default set win.
void addDrive(std::string_view value, Options& o) {
  constexpr std::string_view kOption = "--drive";
  // The length test comes first, so that value[1] exists. It also turns away "A=", which has
  // nothing after the sign.
  if (value.size() < 3 || value[1] != '=') wrong(kOption, value, "expected X=DIR");
  // Clearing bit 5 maps "a" (61h) to "A" (41h) and leaves "A" alone; only the letters a to c, in
  // either case, pass the range test below.
  const char letter = static_cast<char>(value[0] & ~0x20);  // upper case
  if (letter < 'A' || letter > 'C') wrong(kOption, value, "drive letters are A, B and C");
  const std::vector<std::string_view> items = splitAtCommas(value.substr(2));
  DriveConfig config;
  config.folder = std::string(items[0]);
  // Reached by a value such as "A=,ro", long enough for the first test but with an empty first
  // item.
  if (config.folder.empty()) wrong(kOption, value, "no folder");
  for (size_t i = 1; i < items.size(); ++i) {
    if (items[i] == kReadOnly) {
      config.readOnly = true;
    } else if (items[i].starts_with(kSizePrefix)) {
      config.capacity = wholeNumber<uint64_t>(items[i].substr(kSizePrefix.size()), 0,
                                              std::numeric_limits<uint64_t>::max());
      // Tests whether a number was read, not whether it is zero: size=0 is accepted.
      if (!config.capacity) wrong(kOption, value, "bad size");
    } else {
      wrong(kOption, value, "unknown drive setting");
    }
  }
  // IMAGE@N: disk N of an image file; a name that merely ends so, but names no file, stays whole.
  if (const std::optional<ImageDisk> disk = imageDiskOf(config.folder)) {
    // This has to wait until all settings are read, since size= follows the path. ",ro" stays
    // allowed for an image.
    if (config.capacity) wrong(kOption, value, "a disk image has the size its file system gives");
    config.folder = disk->image;
    config.disk = disk->disk;
  }
  // The whole entry is replaced, so "ro" or a size from an earlier --drive of this letter does not
  // carry over.
  o.drives[letter] = config;
}

// HOSTKEY=KEY. A host key may itself be "=", and PC-98 names such as "kp=" end in one, so the
// split is the first "=" after which a PC-98 key name follows.
void addKey(std::string_view value, Options& o) {
  // The search starts at index 1 so that a host key "=" can stand first: "==kp=" splits at index 1
  // into "=" and "kp=".
  for (size_t eq = value.find('=', 1); eq != std::string_view::npos; eq = value.find('=', eq + 1)) {
    const std::string_view pc98 = value.substr(eq + 1);
    if (pc98KeyCode(pc98)) {
      o.keys.emplace_back(std::string(value.substr(0, eq)), std::string(pc98));
      return;
    }
  }
  constexpr std::string_view kOption = "--key";
  // Tells a value with no separator from one whose separators are all followed by an unknown name.
  if (value.find('=', 1) == std::string_view::npos) wrong(kOption, value, "expected HOSTKEY=KEY");
  wrong(kOption, value, "unknown PC-98 key");
}

// Walks the arguments; an option's value is the next argument or follows "=".
class Arguments {
 public:
  explicit Arguments(std::span<const std::string_view> args) : args_(args) {}

  // Moves to the next option and must succeed before name(), value() or flag() is used. Only
  // arguments starting with "--" are split, at their first "=", so "--drive=A=dir" gives the value
  // "A=dir".
  bool next() {
    if (at_ >= args_.size()) return false;
    const std::string_view arg = args_[at_++];
    name_ = arg;
    hasInline_ = false;
    const size_t eq = arg.find('=');
    if (arg.starts_with(kOptionPrefix) && eq != std::string_view::npos) {
      name_ = arg.substr(0, eq);
      inline_ = arg.substr(eq + 1);
      hasInline_ = true;
    }
    return true;
  }
  std::string_view name() const { return name_; }
  // Without an inline value this consumes an argument, so call it once per option and keep the
  // result. The argument is taken even if it looks like an option itself.
  std::string_view value() {
    if (hasInline_) return inline_;
    if (at_ >= args_.size()) throw UsageError{std::string(name_) + " needs a value"};
    return args_[at_++];
  }
  // Returns true or throws, so "--aspect=1" is refused.
  bool flag() const {
    if (hasInline_) throw UsageError{std::string(name_) + " takes no value"};
    return true;
  }

 private:
  std::span<const std::string_view> args_;
  size_t at_ = 0;
  std::string_view name_;
  std::string_view inline_;  // the value after "=", if hasInline_
  bool hasInline_ = false;
};

Options parse(std::span<const std::string_view> args) {
  Options o;
  std::string_view headlessLimit;  // the last limit given, which only a headless run takes
  Arguments a(args);
  while (a.next()) {
    const std::string_view name = a.name();
    if (name == "--drive") {
      addDrive(a.value(), o);
    } else if (name == "--scale") {
      const std::string_view v = a.value();
      const std::optional<int> scale = wholeNumber(v, kMinScale, kMaxScale);
      if (!scale) wrong(name, v, "expected a scale 1 to 16");
      o.scale = *scale;
    } else if (name == "--fullscreen") {
      o.fullscreen = a.flag();
    } else if (name == "--aspect") {
      o.aspect = a.flag();
    } else if (name == "--screenshot-dir") {
      o.screenshotDir = std::string(a.value());
      // An empty value can arrive through "--screenshot-dir=" or an empty argument.
      if (o.screenshotDir.empty()) throw UsageError{"--screenshot-dir needs a folder"};
    } else if (name == "--key") {
      addKey(a.value(), o);
    } else if (name == "--headless") {
      o.headless = a.flag();
    } else if (name == "--script") {
      o.script = std::string(a.value());
      if (o.script.empty()) throw UsageError{"--script needs a file"};
    } else if (name == "--max-virtual-time") {
      const std::string_view v = a.value();
      const std::optional<int64_t> seconds = wholeNumber(v, int64_t{1}, kMaxVirtualSeconds);
      if (!seconds) wrong(name, v, "expected whole seconds, 1 or more");
      o.maxVirtualSeconds = *seconds;
      headlessLimit = name;
    } else if (name == "--max-commands" || name == "--max-dump-bytes") {
      const std::string_view v = a.value();
      const std::optional<uint64_t> n = wholeNumber(v, uint64_t{1}, kMaxLimit);
      if (!n) wrong(name, v, "expected a whole number, 1 or more");
      (name == "--max-commands" ? o.maxCommands : o.maxDumpBytes) = *n;
      headlessLimit = name;
    } else if (name == "--help" || name == "-h") {
      o.help = a.flag();
    } else if (name == "--version") {
      o.version = a.flag();
    } else if (name.starts_with(kOptionPrefix)) {
      throw UsageError{"unknown option " + std::string(name)};
    } else {
      throw UsageError{"unexpected argument '" + std::string(name) + "'"};
    }
  }
  // Help and version skip the combination rules below, but a wrong option anywhere in the list has
  // already thrown.
  if (o.help || o.version) return o;
  if (o.headless && o.script.empty()) throw UsageError{"--headless needs --script FILE"};
  if (!o.headless && !o.script.empty()) throw UsageError{"--script works with --headless only"};
  if (!o.headless && !headlessLimit.empty()) {
    throw UsageError{std::string(headlessLimit) + " works with --headless only"};
  }
  return o;
}

}  // namespace

// Sets error only when it returns nothing; on success the caller's string is left as it was.
std::optional<Options> parseCommandLine(std::span<const std::string_view> args,
                                        std::string& error) {
  try {
    return parse(args);
  } catch (const UsageError& e) {
    error = e.message;
    return std::nullopt;
  }
}

std::string usageText() {
  return std::string(kFirstSteps) + std::string(kUsage) + std::string(subcommandUsage());
}

}  // namespace vd
