# Sourced first by the shell tests that run the built program (plain sh, for sh and bash tests):
#   start_test NAME "$@"  takes the test's one argument, the program, as $veldran (an absolute
#                         path) and makes a work folder, removed on exit, the current folder;
#   need_tools TOOL...    ends the test as a skip ($skip, its SKIP_RETURN_CODE in CTest), naming
#                         the first tool that is missing.
# shellcheck shell=sh
skip=77

start_test() {
  test_name=$1
  shift
  if [ $# -ne 1 ]; then
    echo "usage: $test_name.sh VELDRAN" >&2
    exit 2
  fi
  veldran=$(realpath "$1")
  work=$(mktemp -d "${TMPDIR:-/tmp}/veldran-$test_name.XXXXXX") || exit 2
  trap 'rm -rf "$work"' EXIT
  cd "$work" || exit 2
}

need_tools() {
  for needed in "$@"; do
    command -v "$needed" >/dev/null ||
      { echo "SKIP: $needed is missing (tools/packages.sh test)"; exit "$skip"; }
  done
}
