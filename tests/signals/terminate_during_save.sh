#!/bin/sh
# SIGTERM sent to a headless run while it writes a screen file: the save completes (the file
# equals one written without a signal) and the program ends with status 128 + 15.
# Every write is held back a while (strace fault injection) so that the signal lands mid-save.
set -u
script=$(cd "$(dirname "$0")" && pwd)/save_then_wait.vds
# shellcheck source=../support/script_start.sh
. "$(dirname "$0")/../support/script_start.sh"
need_tools strace
start_test terminate_during_save "$@"
mkdir -p ref/A ref/B ref/C run/A run/B run/C
drives="--drive A=A --drive B=B --drive C=C"

# The reference: the same save, with the long wait cut short.
sed 's/^wait 600000$/wait 10/' "$script" >short.vds
# shellcheck disable=SC2086
(cd ref && "$veldran" --headless --script ../short.vds $drives) || { echo "reference run failed"; exit 1; }

cd run || exit 2
# LeakSanitizer cannot work under ptrace; the untraced reference run above keeps it.
# shellcheck disable=SC2086
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -f -o ../strace.log -e trace=write,writev,pwrite64,pwritev -e inject=write,writev,pwrite64,pwritev:delay_enter=1000 \
  "$veldran" --headless --script "$script" $drives &
tracer=$!
pid=
for _ in $(seq 1 500); do
  pid=$(pgrep -P "$tracer" 2>/dev/null | head -n 1)
  [ -n "$pid" ] && [ -e A/PIC.P16 ] && break
  sleep 0.01
done
if [ -z "$pid" ] || [ ! -e A/PIC.P16 ]; then
  kill "$tracer" 2>/dev/null
  wait "$tracer"
  echo "the save never started (can strace trace here?)"
  exit $skip
fi
size=$(stat -c %s A/PIC.P16)
kill -TERM "$pid"
wait "$tracer"
status=$?
echo "signal sent with $size of $(stat -c %s ../ref/A/PIC.P16) bytes written; exit status $status"
failed=0
[ "$status" -eq 143 ] || { echo "expected exit status 143"; failed=1; }
for f in PIC.P16 PIC.C16; do
  cmp "A/$f" "../ref/A/$f" || { echo "$f is not the complete file"; failed=1; }
done
exit $failed
