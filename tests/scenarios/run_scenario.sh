#!/bin/sh
# Runs one scenario script headless in a fresh folder holding the drive folders A, B and C.
# A first line "#! OPTIONS" gives extra command-line options (e.g. "#! --drive A=A,size=7000"),
# which come after the defaults. The exit status is the program's.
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
