#!/bin/sh
# Runs one scenario script headless in a fresh folder holding the drive folders A, B and C, with
# the files of given/NAME beside the script (drive files the scenario starts from) copied in.
# A first line "#! OPTIONS" gives extra command-line options (e.g. "#! --drive A=A,size=7000"),
# which come after the defaults. A scenario that writes dumps keeps what its run leaves behind in
# golden/NAME beside it: the dumps and every file written on the drives must come out of the run
# byte for byte, and the run may leave no file without a golden twin, so a save and a load that
# are wrong in the same way still show. A text that differs is shown as a unified diff, a page or
# a drive file by its first differing pixels or bytes. VELDRAN_UPDATE_GOLDEN="NAME ..." (names
# separated by spaces or commas) rewrites golden/NAME of the scenarios named from the run; review
# the difference like code. The exit status is the program's, or 1 when the files differ.
set -u
if [ $# -ne 2 ]; then
  echo "usage: run_scenario.sh VELDRAN SCRIPT" >&2
  exit 2
fi
veldran=$1
script=$2
here=$(cd "$(dirname "$0")" && pwd)
# Both paths are used after the cd below.
case $script in
  /*) ;;
  *) script=$(pwd)/$script ;;
esac
case $veldran in
  /*) ;;
  */*) veldran=$(pwd)/$veldran ;;
esac

work=$(mktemp -d "${TMPDIR:-/tmp}/veldran-scenario.XXXXXX") || exit 2
trap 'rm -rf "$work" "$work.left" "$work.expected"' EXIT
mkdir "$work/A" "$work/B" "$work/C"
name=$(basename "$script" .vds)
given=$(dirname "$script")/given/$name
[ ! -d "$given" ] || cp -R "$given/." "$work" || exit 2
cd "$work" || exit 2

extra=
first=$(head -n 1 "$script")
case $first in
  "#! "*) extra=${first#"#! "} ;;
esac

# $extra is split into words on purpose.
# shellcheck disable=SC2086
"$veldran" --headless --script "$script" --drive A=A --drive B=B --drive C=C $extra
status=$?
[ "$status" -eq 0 ] || exit "$status"

golden=$(dirname "$script")/golden/$name
# A given file the run left as it was is not the run's.
for f in $(cd "$given" 2>/dev/null && find . -type f); do
  ! cmp -s "$given/$f" "$f" || rm "$f"
done
dumps=$(find . -maxdepth 1 -type f | sed "s,^\./,,")
named=false
for n in $(printf '%s' "${VELDRAN_UPDATE_GOLDEN:-}" | tr ',' ' '); do
  [ "$n" = "$name" ] && named=true
done
if $named && [ -n "$dumps" ]; then
  rm -rf "$golden"
  mkdir -p "$golden"
  find . -type f -exec cp --parents {} "$golden" \;
  exit 0
fi
# Without a golden folder the run may still leave drive files (the script's own expectations
# check them), but a dump that nothing compares is an error.
if [ ! -d "$golden" ]; then
  if [ -n "$dumps" ]; then
    echo "$name: dumps without golden/$name: $dumps" >&2
    exit 1
  fi
  exit 0
fi
find . -type f | sed "s,^\./,," | sort >"$work.left"
(cd "$golden" && find . -type f | sed "s,^\./,," | sort) >"$work.expected"
if ! cmp -s "$work.expected" "$work.left"; then
  echo "$name: the files of the run are not those of golden/$name:" >&2
  diff "$work.expected" "$work.left" >&2
  exit 1
fi
status=0
while read -r f; do
  if ! cmp -s "$golden/$f" "$f"; then
    echo "$name: $f differs from golden/$name/$f" >&2
    case $f in
      *.txt) diff -u "$golden/$f" "$f" | head -n 40 >&2 ;;
      *) python3 "$here/first_differences.py" "$golden/$f" "$f" >&2 ;;
    esac
    status=1
  fi
done <"$work.left"
exit $status
