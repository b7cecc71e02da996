/*
 * Tests the command line at two levels. Most of the tests call parseCommandLine through parse()
 * and compare the options or the exact error text. The others run the built program, through the
 * shell or a fork, and check its exit status, some also what it writes to standard error; they
 * skip themselves when the binary is not there. The expected statuses tell failures apart: 64 for
 * wrong options, 2 for a script that cannot be used, 1 for a bad disk image and 3 for exhausted
 * memory.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "support/temp_folder.h"

namespace vd {
namespace {

// An empty result means the arguments were refused; the reason is handed over only to a caller
// that passes a string for it.
std::optional<Options> parse(std::vector<std::string_view> args, std::string* error = nullptr) {
  std::string e;
  std::optional<Options> o = parseCommandLine(args, e);
  if (error) *error = e;
  return o;
}

TEST(CommandLine, NoArgumentsOpenTheWindowWithDefaults) {
  const std::optional<Options> o = parse({});
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->drives.empty());
  // Zero cannot be asked for, since --scale takes 1 to 16, so it can stand for a scale that was
  // not given.
  EXPECT_EQ(o->scale, 0);
  EXPECT_FALSE(o->fullscreen || o->aspect || o->headless || o->help || o->version);
  EXPECT_TRUE(o->keys.empty());
}

TEST(CommandLine, Drives) {
  // A value may follow as its own argument or after an equals sign, drive letters work in either
  // case, and the settings after the folder are separated by commas.
  const std::optional<Options> o =
      parse({"--drive", "A=pics", "--drive=b=/tmp/x,ro", "--drive", "C=c,size=7000,ro"});
  ASSERT_TRUE(o);
  ASSERT_EQ(o->drives.size(), 3u);
  EXPECT_EQ(o->drives.at('A').folder, "pics");
  EXPECT_FALSE(o->drives.at('A').readOnly);
  EXPECT_FALSE(o->drives.at('A').capacity);
  EXPECT_EQ(o->drives.at('B').folder, "/tmp/x");
  EXPECT_TRUE(o->drives.at('B').readOnly);
  EXPECT_EQ(o->drives.at('C').capacity, 7000u);
  EXPECT_TRUE(o->drives.at('C').readOnly);

  // Both spellings name the same drive, and the later option replaces the earlier one.
  const std::optional<Options> later = parse({"--drive", "A=A", "--drive", "a=A,size=7000"});
  ASSERT_TRUE(later);
  EXPECT_EQ(later->drives.at('A').capacity, 7000u);
}

TEST(CommandLine, DrivesOnDiskImages) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  // The process number keeps test runs that go on side by side from using the same file.
  const std::string image = (dir / ("veldran-cl-" + std::to_string(getpid()) + ".d88")).string();
  // The content is no disk at all. Parsing accepts it, as only the existence of the file matters
  // here; a damaged image is refused later, when the program starts.
  std::ofstream(image) << "a file";
  // "@N" picks a disk of an image that exists; a name that merely ends so stays whole.
  const std::string second = "A=" + image + "@2,ro", whole = "B=" + image + "@x",
                    folder = "C=/no/such@3";
  const std::optional<Options> o = parse({"--drive", second, "--drive", whole, "--drive", folder});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->drives.at('A').folder, image);
  EXPECT_EQ(o->drives.at('A').disk, 2);
  EXPECT_TRUE(o->drives.at('A').readOnly);
  EXPECT_EQ(o->drives.at('B').folder, image + "@x");
  EXPECT_EQ(o->drives.at('B').disk, 1);
  EXPECT_EQ(o->drives.at('C').folder, "/no/such@3");
  std::string error;
  const std::string sized = "A=" + image + ",size=7000";
  EXPECT_FALSE(parse({"--drive", sized}, &error));
  EXPECT_EQ(error, "--drive " + sized + ": a disk image has the size its file system gives");
  std::filesystem::remove(image);
}

TEST(CommandLine, WindowSettingsAndKeys) {
  const std::optional<Options> o = parse({"--scale", "3", "--fullscreen", "--aspect", "--key",
                                          "F12=STOP", "--key=Keypad ==kp=", "--key", "==kp="});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->scale, 3);
  EXPECT_TRUE(o->fullscreen);
  EXPECT_TRUE(o->aspect);
  using Pair = std::pair<std::string, std::string>;
  // Either side may itself contain an equals sign, so "==kp=" is host key "=" with key "kp=".
  // Dividing at the first sign would leave the host key empty, and dividing at the last would
  // leave the key empty. The pairs keep the order in which they were given, and two host keys may
  // share one key.
  EXPECT_EQ(o->keys, (std::vector<Pair>{{"F12", "STOP"}, {"Keypad =", "kp="}, {"=", "kp="}}));
  EXPECT_EQ(o->screenshotDir, "");
  EXPECT_EQ(parse({"--screenshot-dir", "shots"})->screenshotDir, "shots");
}

TEST(CommandLine, HeadlessHelpVersion) {
  const std::optional<Options> h = parse({"--headless", "--script", "t.vds", "--drive", "A=A"});
  ASSERT_TRUE(h);
  EXPECT_TRUE(h->headless);
  EXPECT_EQ(h->script, "t.vds");
  // A headless run is limited to an hour of virtual time unless told otherwise.
  EXPECT_EQ(h->maxVirtualSeconds, 3600);
  EXPECT_EQ(parse({"--headless", "--script", "t", "--max-virtual-time", "20"})->maxVirtualSeconds,
            20);
  const std::optional<Options> bounded = parse(
      {"--headless", "--script", "t", "--max-commands", "7", "--max-dump-bytes", "5000000000"});
  EXPECT_EQ(bounded->maxCommands, 7u);
  // Five thousand million does not fit in 32 bits, so the limit must be parsed and kept in a wider
  // type.
  EXPECT_EQ(bounded->maxDumpBytes, 5'000'000'000u);
  EXPECT_TRUE(parse({"--help"})->help);
  EXPECT_TRUE(parse({"-h"})->help);
  // Asking for the version lifts the rule that --headless needs a script.
  EXPECT_TRUE(parse({"--headless", "--version"})->version);
}

TEST(CommandLine, WrongOptionsSayWhatIsWrong) {
  const struct {
    std::vector<std::string_view> args;
    std::string_view message;
  } cases[] = {
      {{"--drive", "D=x"}, "--drive D=x: drive letters are A, B and C"},
      {{"--drive", "A"}, "--drive A: expected X=DIR"},
      {{"--drive", "A="}, "--drive A=: expected X=DIR"},
      {{"--drive", "A=,ro"}, "--drive A=,ro: no folder"},
      {{"--drive", "A=x,rw"}, "--drive A=x,rw: unknown drive setting"},
      {{"--drive", "A=x,size=-1"}, "--drive A=x,size=-1: bad size"},
      {{"--drive", "A=x,size=12k"}, "--drive A=x,size=12k: bad size"},
      {{"--drive"}, "--drive needs a value"},
      {{"--scale", "0"}, "--scale 0: expected a scale 1 to 16"},
      {{"--scale", "17"}, "--scale 17: expected a scale 1 to 16"},
      {{"--scale", "two"}, "--scale two: expected a scale 1 to 16"},
      {{"--key", "F12"}, "--key F12: expected HOSTKEY=KEY"},
      {{"--key", "F12=ENTER"}, "--key F12=ENTER: unknown PC-98 key"},
      {{"--fullscreen=yes"}, "--fullscreen takes no value"},
      {{"--headless"}, "--headless needs --script FILE"},
      {{"--script", "t.vds"}, "--script works with --headless only"},
      {{"--headless", "--script", ""}, "--script needs a file"},
      {{"--max-virtual-time", "0"}, "--max-virtual-time 0: expected whole seconds, 1 or more"},
      {{"--max-virtual-time", "1.5"}, "--max-virtual-time 1.5: expected whole seconds, 1 or more"},
      {{"--max-virtual-time", "9"}, "--max-virtual-time works with --headless only"},
      {{"--max-commands", "0"}, "--max-commands 0: expected a whole number, 1 or more"},
      {{"--max-dump-bytes", "1e9"}, "--max-dump-bytes 1e9: expected a whole number, 1 or more"},
      {{"--max-dump-bytes", "9"}, "--max-dump-bytes works with --headless only"},
      {{"--screenshot-dir="}, "--screenshot-dir needs a folder"},
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"pics"}, "unexpected argument 'pics'"},
  };
  // A bad value is reported ahead of a missing companion option: --max-virtual-time 0 complains
  // about the 0, while a good 9 gets as far as the rule that it works with --headless only.
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parse(c.args, &error)) << c.message;
    EXPECT_EQ(error, c.message);
  }
}

// The program itself: a wrong option exits with status 64, --version and --help with 0.
TEST(CommandLine, ExitStatusOfTheProgram) {
  const std::string bin = VELDRAN_BIN;
  if (!std::filesystem::exists(bin)) GTEST_SKIP() << bin << " is not built";
  const auto status = [&](const std::string& args) {
    // system() returns a wait status and not the exit code, so it has to be unpacked; anything but
    // a normal exit becomes -1, which no check expects.
    const int raw = std::system((bin + " " + args + " >/dev/null 2>&1").c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  };
  EXPECT_EQ(status("--version"), 0);
  EXPECT_EQ(status("--help"), 0);
  EXPECT_EQ(status("-h"), 0);
  // The whole value must be a number, so a digit followed by other characters is refused.
  EXPECT_EQ(status("--scale 0x"), 64);
  // A wrong option wins over --version, even though --version alone succeeds.
  EXPECT_EQ(status("--scale 0 --version"), 64);
  EXPECT_EQ(status("--headless"), 64);
  EXPECT_EQ(status("--key NoSuchKey=A"), 64);  // the window checks its host key names
  EXPECT_EQ(status("--headless --script /nonexistent/t.vds"), 2);
  // This device never ends, so without a size limit the program would go on reading it.
  EXPECT_EQ(status("--headless --script /dev/zero"), 2);  // refused at 16 MB
}

// A drive on an image that is no usable disk stops the start: one line naming the drive, the
// image and what is wrong, status 1, for the window and headless runs alike.
TEST(CommandLine, ADamagedDiskImageStopsTheStartWithOneLine) {
  const std::string bin = VELDRAN_BIN;
  if (!std::filesystem::exists(bin)) GTEST_SKIP() << bin << " is not built";
  const test::TempFolder folder("veldran-image");
  const std::filesystem::path& dir = folder.path();
  const std::string image = (dir / "junk.d88").string(), err = (dir / "err.txt").string();
  std::ofstream(image) << std::string(5000, 'j');
  for (const std::string& run : {std::string("--headless --script /dev/null"), std::string()}) {
    // The redirection empties the file on each pass, so the second check cannot see the line left
    // by the first.
    const int raw =
        std::system((bin + " --drive B=" + image + " " + run + " >/dev/null 2>" + err).c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1) << run;
    std::ifstream in(err);
    // The {} makes an end-of-stream iterator, so the whole file is read and any further line of
    // output would fail the comparison.
    const std::string said(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(said, "veldran: drive B: " + image +
                        ": no FAT file system (no media byte in its boot sector)\n")
        << run;
  }
}

// --help opens with five lines of first steps, then a blank line and the options.
TEST(CommandLine, HelpOpensWithFirstSteps) {
  std::istringstream help(usageText());
  // Lines that the help text does not reach stay empty, so a text that is too short fails the
  // checks below.
  std::vector<std::string> lines(7);
  for (std::string& line : lines) std::getline(help, line);
  // Searching backwards from position 0 can match only at the start of the line, so this tests a
  // prefix.
  EXPECT_EQ(lines[0].rfind("First steps in the window: choose a paint size first", 0), 0u);
  for (int i = 1; i < 5; ++i) EXPECT_FALSE(lines[i].empty()) << i;
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6], "usage: veldran [options]");
}

// A drive folder that does not exist: one warning line at start, and the run goes on.
TEST(CommandLine, MissingDriveFolderWarnsOnceAtStart) {
  const std::string bin = VELDRAN_BIN;
  if (!std::filesystem::exists(bin)) GTEST_SKIP() << bin << " is not built";
  const test::TempFolder temp("veldran-missing-drive");
  const std::filesystem::path script = temp.path() / "quit.vds", err = temp.path() / "err.txt";
  std::ofstream(script) << "wait 50\ntap RETURN\nwait 50\n";
  // Drive A gets a real folder, so the warning about B is the only one expected, and the whole
  // error output can be compared.
  std::filesystem::create_directory(temp.path() / "A");
  const std::string missing = (temp.path() / "missing-folder").string();
  const std::string command = bin + " --headless --script " + script.string() +
                              " --drive A=" + (temp.path() / "A").string() +
                              " --drive B=" + missing + " 2>" + err.string();
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 0);
  std::ifstream in(err);
  const std::string message((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(message, "veldran: drive B: no folder " + missing +
                         "; the drive is not ready until it exists\n");
}

// Memory that runs out (here under an address-space limit) ends the program with a message.
TEST(CommandLine, RunningOutOfMemoryEndsWithAMessage) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
  const std::string bin = VELDRAN_BIN;
  if (!std::filesystem::exists(bin)) GTEST_SKIP() << bin << " is not built";
  // A folder of its own: suites run side by side must not share the script or the message.
  const test::TempFolder folder("veldran-oom");
  const std::filesystem::path& dir = folder.path();
  const std::string script = (dir / "taps.vds").string(), err = (dir / "err.txt").string();
  {
    std::ofstream out(script);
    // Two million lines of 6 bytes stay below the 16 MB at which a script is refused, so the file
    // is accepted and memory runs out later, while it is being handled.
    for (int i = 0; i < 2'000'000; ++i) out << "tap A\n";  // 12 MB, about 100 MB parsed
  }
  // A fork lets the limit apply to the child alone; set in the test process, it would also hit the
  // tests that follow.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The limit comes last: the test process itself may already be larger than it allows.
    if (!freopen(err.c_str(), "w", stderr)) _exit(100);
    // 64 MB is well below what the parsed script needs. The limit set on the child stays in force
    // across execl, so it binds the program.
    const rlimit limit{64 << 20, 64 << 20};
    setrlimit(RLIMIT_AS, &limit);
    execl(bin.c_str(), bin.c_str(), "--headless", "--script", script.c_str(), nullptr);
    // Reached only if execl fails. Status 101, like 100 above, differs from the expected 3, and
    // _exit ends the copy of the test process without running its exit handlers or flushing its
    // inherited buffers.
    _exit(101);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // An uncaught allocation failure would normally end the program by a signal, so a regular exit
  // shows that the failure was handled.
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 3);
  std::ifstream in(err);
  const std::string message((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(message, "veldran: out of memory\n");
}

}  // namespace
}  // namespace vd
