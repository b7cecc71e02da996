#!/bin/sh
# Runs one scenario script headless in a fresh folder holding the drive folders A, B and C.
# A first line "#! OPTIONS" gives extra command-line options (e.g. "#! --drive A=A,size=7000"),
# which come after the defaults. Files in a folder NAME.golden beside the script must come out
# of the run byte for byte (dumps the script writes). The exit status is the program's, or 1
# when a dump differs from its golden file.
set -u
if [ $# -ne 2 ]; then
  echo "usage: run_scenario.sh VELDRAN SCRIPT" >&2
  exit 2
fi
veldran=$1
script=$2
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
trap 'rm -rf "$work"' EXIT
mkdir "$work/A" "$work/B" "$work/C"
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
golden=${script%.vds}.golden
if [ "$status" -eq 0 ] && [ -d "$golden" ]; then
  for expected in "$golden"/*; do
    name=$(basename "$expected")
    if ! cmp -s "$expected" "$name"; then
      echo "$name differs from $expected:"
      diff "$expected" "$name"
      status=1
    fi
  done
fi
exit $status
