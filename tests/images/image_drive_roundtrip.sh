#!/bin/sh
# A picture painted headless, saved to drive A: on a disk image and loaded back (raw 2HD made by
# mformat, D88 made by veldran disk new): the picture loaded equals the one saved, mtools reads
# the files back equal to those the same script writes on a folder, fsck.fat finds the raw image
# clean, and the export from IMAGE::PATH equals the export from the folder.
set -u
here=$(cd "$(dirname "$0")" && pwd)
script=$here/paint_save_load.vds
# shellcheck source=../support/script_start.sh
. "$here/../support/script_start.sh"
need_tools mformat mcopy fsck.fat
export MTOOLS_SKIP_CHECK=1
start_test image_drive_roundtrip "$@"
fail() {
  echo "$*" >&2
  exit 1
}

mkdir -p folder/A
(cd folder && "$veldran" --headless --script "$script" --drive A=A) || fail "the folder run failed"
cmp -s folder/saved.pgm folder/loaded.pgm || fail "on a folder the loaded picture differs"
"$veldran" export folder/A/PIC.P16 -o folder.png >/dev/null || fail "export from the folder failed"

mkdir raw d88
mformat -i raw/disk.hdm -C -T 1232 -h 2 -s 8 -S 3 -r 6 -c 1 -m 0xfe :: || exit 1
"$veldran" disk new d88/disk.d88 >/dev/null || fail "disk new failed"
for image in raw/disk.hdm d88/disk.d88; do
  dir=$(dirname "$image")
  (cd "$dir" && "$veldran" --headless --script "$script" --drive "A=$(basename "$image")") ||
    fail "$image: the run failed"
  cmp -s "$dir/saved.pgm" "$dir/loaded.pgm" || fail "$image: the loaded picture differs"
  cmp -s "$dir/saved.pgm" folder/saved.pgm || fail "$image: the painted picture differs"
  "$veldran" export "$image::PIC.P16" -o "$dir/image.png" >/dev/null || fail "$image: export failed"
  cmp -s "$dir/image.png" folder.png || fail "$image: the export differs from the folder's"
done
for name in PIC.P16 PIC.C16; do
  mcopy -n -i raw/disk.hdm "::$name" "raw/$name" || fail "mcopy cannot read $name"
  cmp -s "raw/$name" "folder/A/$name" || fail "$name on the image differs from the folder's"
done
fsck.fat -n raw/disk.hdm >fsck.log 2>&1 || { cat fsck.log; fail "fsck.fat finds the image unclean"; }
echo "saved, loaded and exported alike on a folder, a raw image and a D88 image"
