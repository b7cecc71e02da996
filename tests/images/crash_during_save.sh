#!/bin/sh
# A screen save replacing PIC.P16 and PIC.C16 on a 2HD disk image, killed at each of its writes
# in turn (strace fault injection: the write is refused and SIGKILL follows at once). After each
# kill fsck.fat -n must find the image clean or with lost clusters only, and each file must be
# whole: the old one or the new one, never a mix, a cut file or none. Prints one row per write.
set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/script_start.sh
. "$here/../support/script_start.sh"
need_tools strace mformat mcopy fsck.fat
export MTOOLS_SKIP_CHECK=1
# LeakSanitizer cannot work under ptrace.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_test crash_during_save "$@"
mkdir old new
# The old files: a blank picture, and a palette file that differs from the one the save writes.
(cd old && mkdir A && "$veldran" --headless --script "$here/save_blank.vds" --drive A=A) ||
  { echo "the old picture could not be made"; exit 1; }
printf '\001' | dd of=old/A/PIC.C16 bs=1 seek=0 conv=notrunc 2>/dev/null
# The new files: the same save on a folder.
cp -R old/A new/A
(cd new && "$veldran" --headless --script "$here/save_picture.vds" --drive A=A) ||
  { echo "the reference save failed"; exit 1; }
cmp -s old/A/PIC.P16 new/A/PIC.P16 && { echo "the new picture equals the old one"; exit 1; }

mformat -i pristine.hdm -C -T 1232 -h 2 -s 8 -S 3 -r 6 -c 1 -m 0xfe :: || exit 1
mcopy -i pristine.hdm old/A/PIC.P16 old/A/PIC.C16 :: || exit 1

# Which file a copy out of the image is: old, new, or what is wrong with it.
which_file() {
  rm -f out
  if ! mcopy -n -i disk.hdm "::$1" out 2>/dev/null; then echo "missing"
  elif cmp -s out "old/A/$1"; then echo "old"
  elif cmp -s out "new/A/$1"; then echo "new"
  else echo "MIXED"
  fi
}
# fsck.fat's verdict: clean, lost clusters (only), or its complaint.
verdict() {
  fsck.fat -n disk.hdm >fsck.log 2>&1 && { echo "clean"; return; }
  others=$(grep -v -e '^fsck.fat ' -e '^Reclaimed [0-9]* unused cluster' -e '^Leaving filesystem' \
           -e '^disk.hdm: ' -e '^$' fsck.log)
  if [ -z "$others" ]; then echo "lost clusters"; else echo "DAMAGED: $others"; fi
}
# The part of the disk a write lands on (1024-byte sectors: one reserved, two tables of two,
# six of root directory).
root_start=5120
data_start=11264
region() {
  if [ "$1" -lt "$root_start" ]; then echo "tables"
  elif [ "$1" -lt "$data_start" ]; then echo "entry"
  else echo "data"
  fi
}
# How far the save had come in what a copy out of the image shows: 0 both old, 1 the picture
# new, 2 both new; anything else (a mix, a cut file, a palette before its picture) is "bad".
progress() {
  case "$1" in
    "old old") echo 0 ;;
    "new old") echo 1 ;;
    "new new") echo 2 ;;
    *) echo bad ;;
  esac
}

# The writes of a whole save, to name the step each kill lands on.
cp pristine.hdm disk.hdm
strace -f -o writes.log -e trace=pwrite64 -e signal=none \
  "$veldran" --headless --script "$here/save_picture.vds" --drive A=disk.hdm >/dev/null ||
  { echo "SKIP: the save does not run under strace here"; exit $skip; }
offsets=$(sed -n 's/.*pwrite64([0-9]*, .*, \([0-9]*\), \([0-9]*\)) = .*/\2/p' writes.log)
writes=$(echo "$offsets" | grep -c .)
[ "$writes" -ge 4 ] || { echo "expected at least 4 writes, saw $writes"; exit 1; }
[ "$(which_file PIC.P16)" = new ] && [ "$(which_file PIC.C16)" = new ] ||
  { echo "the save on the image differs from the save on a folder"; exit 1; }

failed=0
before=0  # the progress of the kill one write earlier; a kill later may never show less
printf '%-6s %-7s %-14s %-8s %s\n' write step fsck PIC.P16 PIC.C16
n=1
for offset in $offsets; do
  cp pristine.hdm disk.hdm
  strace -f -o /dev/null -e trace=pwrite64 -e inject=pwrite64:error=EIO:signal=KILL:when=$n \
    "$veldran" --headless --script "$here/save_picture.vds" --drive A=disk.hdm >/dev/null 2>&1
  status=$?
  fsck=$(verdict)
  pic=$(which_file PIC.P16)
  pal=$(which_file PIC.C16)
  printf '%-6s %-7s %-14s %-8s %s\n' "$n" "$(region "$offset")" "$fsck" "$pic" "$pal"
  [ "$status" -eq 137 ] || { echo "  expected the run killed (137), got $status"; failed=1; }
  case $fsck in clean | "lost clusters") ;; *) failed=1 ;; esac
  now=$(progress "$pic $pal")
  if [ "$now" = bad ] || [ "$now" -lt "$before" ]; then
    echo "  the files went back or broke"
    failed=1
  else
    before=$now
  fi
  if [ "$n" -eq 1 ] && [ "$now" != 0 ]; then
    echo "  a kill at the first write must leave both files old"
    failed=1
  fi
  n=$((n + 1))
done
# Killed at the last write (the old palette's clusters freed), the new files are in place.
[ "$before" -eq 2 ] || { echo "a kill at the last write left the files not both new"; failed=1; }
exit $failed
