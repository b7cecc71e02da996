#!/bin/sh
# `cmake --install` into a temporary prefix: the program runs from there, its manual page renders
# without a warning and its desktop entry and icon are valid.
set -eu
build=$1
fail() {
  echo "$*" >&2
  exit 1
}
# ./run.sh builds one target; the install must find all it copies after that alone.
run_sh="$(dirname "$0")/../../run.sh"
target=$(sed -n 's/^cmake --build build --target \([a-z_]*\)$/\1/p' "$run_sh")
[ -n "$target" ] || fail "run.sh builds no single target this test recognises"
if [ -f "$build/build.ninja" ]; then
  made=$(ninja -C "$build" -t commands "$target")
  for f in generated/veldran.png veldran-window.so "bin/veldran\b\|-o veldran\b"; do
    printf '%s\n' "$made" | grep -q "$f" || fail "run.sh's build (target $target) does not make $f"
  done
else
  echo "install test: NOT CHECKED that run.sh's build makes all it installs ($build is no Ninja build)"
fi
prefix=$(mktemp -d "${TMPDIR:-/tmp}/veldran-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/veldran lib/veldran/veldran-window.so share/man/man1/veldran.1 share/applications/veldran.desktop \
         share/icons/hicolor/48x48/apps/veldran.png; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
"$prefix/bin/veldran" --help | grep -q "veldran export" || fail "--help lists no subcommands"
# The installed program finds its window module: without a display it says so, not that the
# module is missing.
nodisplay=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$prefix/bin/veldran" 2>&1) &&
  fail "the installed program ran without a display"
echo "$nodisplay" | grep -q "no display" || fail "the installed program: $nodisplay"
warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/veldran.1" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man page warnings: $warnings"
MANWIDTH=80 man -l "$prefix/share/man/man1/veldran.1" 2>/dev/null | grep -q "veldran import IN.png" ||
  fail "the man page does not render its subcommands"
version=$("$prefix/bin/veldran" --version)
grep -q "^\.TH VELDRAN 1 .* \"$version\" " "$prefix/share/man/man1/veldran.1" ||
  fail "the man page does not name the program's version ($version)"
desktop-file-validate "$prefix/share/applications/veldran.desktop" || fail "desktop entry invalid"
file "$prefix/share/icons/hicolor/48x48/apps/veldran.png" | grep -q "PNG image data, 48 x 48" ||
  fail "the icon is not a 48 x 48 PNG"
# The man page's table of the window's keys is the one the program binds (--help prints it).
"$prefix/bin/veldran" --help | python3 -c '
import sys
man = open(sys.argv[1]).read()
def roff(t):
    return "\\&" + t.replace("\\", "\\e").replace("-", "\\-")
for line in sys.stdin:
    if not line.startswith("| ") or line.startswith("| Host key"):
        continue
    host, key, where = (c.strip() for c in line.strip().strip("|").split("|"))
    row = roff(host) + "\t" + roff(key) + "\t"
    if row not in man or roff(where) not in man.split(row, 1)[1][:200]:
        sys.exit("the man page lacks the key row: " + line.strip())
' "$prefix/share/man/man1/veldran.1"
# The man page's options and exit statuses are the ones --help gives.
"$prefix/bin/veldran" --help | python3 -c '
import re, sys
man = open(sys.argv[1]).read()
def section(name):
    return man.split(".SH " + name, 1)[1].split("\n.SH ", 1)[0]
help = sys.stdin.read()
options = help.split("\nExit status:", 1)[0]
for name in sorted(set(re.findall(r"^  (?:-h, )?(--[a-z-]+)", options, re.M)) | {"-h"}):
    roff = re.escape(name.replace("-", "\\-"))
    if not re.search(r"(?<!\\-)" + roff + r"(?![a-z\\])", section("OPTIONS")):
        sys.exit("the man page lacks the option " + name)
status = " ".join(help.split("\nExit status:", 1)[1].split("\n\n", 1)[0].split())
given = set(re.findall(r"(?:^|\. )(\d+(?: \+ N)?) ", status))
listed = set(re.findall(r"^\.B (\d+(?: \+ N)?)$", section("EXIT STATUS"), re.M))
if given != listed:
    sys.exit(f"exit statuses: --help gives {sorted(given)}, the man page lists {sorted(listed)}")
' "$prefix/share/man/man1/veldran.1" || fail "the man page and --help disagree"
