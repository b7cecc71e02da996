#!/bin/bash
# The converters under signals and inputs that wait, as a person meets them:
# - SIGTERM, SIGINT or SIGHUP while import writes its pair (every write held back by strace):
#   status 128 + N, both files as they were, no temporary file left;
# - a temporary file of a process that is gone is removed by the next conversion into its
#   folder, one of a running process is not;
# - a FIFO with no writer, as a converter's input or as a headless script, waits until a
#   termination signal ends the run;
# - a PNG through a pipe (/dev/stdin) imports as a file does.
set -u
# shellcheck source=../support/script_start.sh
. "$(dirname "$0")/../support/script_start.sh"
start_test interrupt_test "$@"
failed=0
untried=
fail() { echo "FAIL: $*"; failed=1; }
temporaries() { find . -name '.vd-save-*' | sort; }

# Two pictures of the screen's size in different colours, and the pair imported from the first.
head -c 256000 /dev/zero | tr '\0' '\003' >ONE.p16
head -c 256000 /dev/zero | tr '\0' '\011' >TWO.p16
"$veldran" export ONE.p16 TWO.p16 --quiet || { echo "export failed"; exit 1; }
"$veldran" import ONE.png OUT.p16 --quiet || { echo "import failed"; exit 1; }
cp OUT.p16 old.p16
cp OUT.C16 old.C16

# A signal that lands while the new pair is being written.
if command -v strace >/dev/null; then
  for signal in TERM INT HUP; do
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -f -o /dev/null \
      -e trace=write -e inject=write:delay_enter=200000 \
      "$veldran" import TWO.png OUT.p16 --quiet &
    tracer=$!
    pid=
    for _ in $(seq 1 500); do
      pid=$(pgrep -P "$tracer" | head -n 1)
      [ -n "$pid" ] && [ -n "$(temporaries)" ] && break
      sleep 0.01
    done
    [ -n "$(temporaries)" ] || { kill "$tracer"; wait "$tracer"; echo "no write seen"; exit $skip; }
    kill -"$signal" "$pid"
    wait "$tracer"
    status=$?
    want=$((128 + $(kill -l "$signal")))
    [ "$status" -eq "$want" ] || fail "SIG$signal during the write: status $status, not $want"
    cmp -s OUT.p16 old.p16 && cmp -s OUT.C16 old.C16 || fail "SIG$signal split or changed the pair"
    [ -z "$(temporaries)" ] || fail "SIG$signal left $(temporaries)"
  done
else
  untried="strace is missing: the signals during a write were NOT tried"
  echo "$untried"
fi

# Left behind by a killed process (gone), and held by a running one (this shell).
sh -c 'exit 0' &
gone=$!
wait "$gone"
mkdir out
echo partial >"out/.vd-save-$gone-0"
echo partial >"out/.vd-save-$$-0"
"$veldran" export ONE.p16 --out-dir out --quiet || fail "export into out failed"
[ ! -e "out/.vd-save-$gone-0" ] || fail "the temporary file of a gone process stayed"
[ -e "out/.vd-save-$$-0" ] || fail "the temporary file of a running process was removed"

# Waits on a FIFO that no one writes, ended by a signal.
mkfifo none.png none.vds
waits_until() {  # SIGNAL COMMAND...: runs COMMAND, signals it after 0.5 s, checks the status
  local signal=$1
  shift
  "$@" 2>/dev/null &
  local pid=$!
  sleep 0.5
  kill -"$signal" "$pid"
  local start=$SECONDS
  wait "$pid"
  local status=$?
  local want=$((128 + $(kill -l "$signal")))
  [ "$status" -eq "$want" ] || fail "$* ended by SIG$signal: status $status, not $want"
  [ $((SECONDS - start)) -le 2 ] || fail "$* took more than 2 s to end"
}
waits_until TERM "$veldran" import none.png FIFO.p16
waits_until INT "$veldran" import none.png FIFO.p16
waits_until HUP "$veldran" --headless --script none.vds
waits_until TERM "$veldran" --headless --script none.vds
[ ! -e FIFO.p16 ] && [ ! -e FIFO.C16 ] || fail "an interrupted import left files"

# A PNG through a pipe.
cat ONE.png | "$veldran" import /dev/stdin PIPED.p16 --quiet || fail "import from a pipe failed"
cmp -s PIPED.p16 old.p16 || fail "the piped import differs from the file's"

[ "$failed" -ne 0 ] && exit 1
# The rest passed; what could not be tried makes the test a skip, said again at the end.
[ -z "$untried" ] || { echo "$untried"; exit $skip; }
exit 0
