#!/bin/bash
# SIGKILL at each step of an import's replacement of a .p16/.C16 pair: strace kills the real
# program on entering the Kth call of one system call (a write of a file, a flush, a rename, the
# journal's removal). The next conversion, or the painter's first use of the folder as a drive,
# must then find the pair both old or both new, as the table says, with no hidden file left.
set -u
# shellcheck source=../support/script_start.sh
. "$(dirname "$0")/../support/script_start.sh"
need_tools strace
start_test kill_test "$@"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# Two pairs that differ in both files: the second picture in another colour, on another palette.
mkdir pair
head -c 256000 /dev/zero | tr '\0' '\003' >ONE.p16
head -c 256000 /dev/zero | tr '\0' '\011' >TWO.p16
"$veldran" export ONE.p16 --quiet || { echo "export failed"; exit 1; }
"$veldran" import ONE.png old.p16 --quiet || { echo "import failed"; exit 1; }
cp old.C16 OTHER.C16
printf '\120\140\160' | dd of=OTHER.C16 bs=1 seek=27 conv=notrunc status=none  # colour 9
"$veldran" export TWO.p16 --palette OTHER.C16 -o TWO.png --quiet || { echo "export failed"; exit 1; }
"$veldran" import TWO.png new.p16 --quiet || { echo "import failed"; exit 1; }
cmp -s old.p16 new.p16 || cmp -s old.C16 new.C16 && { echo "the two pairs do not differ"; exit 1; }

# The painter's first use of drive A: a screen load of a name that is not there, then quit.
cat >sweep.vds <<'EOF'
wait 50
tap RETURN
wait 50
tap f9
wait 100
tap SPACE
wait 50
type "4"
wait 50
type "n"
wait 50
type "A"
tap RETURN
wait 50
tap RETURN
wait 50
type "NOPE"
tap RETURN
wait 200
expect text 0 20 "NO DATA [RETURN]ｷｰ"
tap RETURN
wait 100
tap STOP
wait 50
type "Y"
tap RETURN
wait 50
expect ended
EOF

# call K: killed on entering the Kth such call; then: the pair after the sweep; sweeper.
while read -r call k want sweeper what; do
  cp old.p16 pair/OUT.p16
  cp old.C16 pair/OUT.C16
  # In a subshell of its own, which reports the kill to /dev/null rather than to the log.
  (
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -o /dev/null \
      -e trace="$call" -e inject="$call":signal=KILL:when="$k" \
      "$veldran" import TWO.png pair/OUT.p16 --quiet
    status=$?
    exit $status
  ) 2>/dev/null
  status=$?
  [ "$status" -eq 137 ] || fail "$call $k ($what): not killed there (status $status)"
  if [ "$sweeper" = painter ]; then
    "$veldran" --headless --script sweep.vds --drive A=pair || fail "the painter run failed"
  else
    "$veldran" export ONE.p16 -o pair/sweep.png --quiet || fail "the sweeping export failed"
    rm -f pair/sweep.png
  fi
  if cmp -s pair/OUT.p16 old.p16 && cmp -s pair/OUT.C16 old.C16; then
    got="old"
  elif cmp -s pair/OUT.p16 new.p16 && cmp -s pair/OUT.C16 new.C16; then
    got="new"
  else
    got="split"
  fi
  [ "$got" = "$want" ] || fail "killed at $call $k ($what), swept by the $sweeper: $got, not $want"
  left=$(cd pair && find . -name '.vd-save-*')
  [ -z "$left" ] || fail "killed at $call $k ($what), swept by the $sweeper: left $left"
done <<'EOF'
write     1 old conversion the new picture's write
write     2 old painter    the new palette's write
fsync     2 old conversion the new palette's flush
write     3 old painter    the journal's write
fsync     3 old conversion the journal's flush
renameat  1 old painter    the journal given its name
fsync     4 new conversion the folder's flush after the journal
renameat  2 new painter    the picture's move
renameat  3 new conversion the palette's move, between the two moves
renameat  3 new painter    the palette's move, between the two moves
fsync     5 new painter    the folder's flush after the moves
unlinkat  1 new conversion the journal's removal
EOF

exit $failed
