#!/bin/sh
# A picture painted in a headless script and saved by the painter as A/PIC.P16, then exported:
# the PNG must match the script's own shot of the picture pixel for pixel.
set -eu
veldran=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/veldran-painted.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/A"
cd "$work"
fail() {
  echo "$*" >&2
  exit 1
}
"$veldran" --headless --script "$here/painted_picture.vds" --drive A=A
"$veldran" export A/PIC.P16 -o exported.png
# ImageMagick counts the pixels that differ (on stderr); 0 is a match.
differ=$(compare -metric AE shot.png exported.png null: 2>&1) || true
if [ "$differ" != 0 ]; then
  echo "the export differs from the shot in $differ pixels" >&2
  exit 1
fi
# The picture must have been painted and its palette edited, or the match proves nothing: four
# colours, among them entry 0 with its edited levels (red 16, blue 16: 1 and 1 at 4 bits).
colours=$(convert exported.png -unique-colors txt:- | tail -n +2)
if [ "$(echo "$colours" | wc -l)" -lt 4 ] || ! echo "$colours" | grep -q '#110011'; then
  echo "the exported picture lacks the painted colours: $colours" >&2
  exit 1
fi
# Imported again, the exported picture gives back the painter's own file byte for byte (its
# colours keep their palette numbers: the default ones theirs, the edited entry 0 the first free).
"$veldran" import exported.png AGAIN.p16 >/dev/null
cmp AGAIN.p16 A/PIC.P16 || fail "the imported picture differs from the painter's file"
