#!/usr/bin/env bash
# Runs the annotator benchmarks and prints their figures:
#   1. the annotation pass on an in-memory line list, natively;
#   2. the same under Wine, from the Windows tree.
# Presses of the real velmora.exe on huge texts are measured by bench/huge_bench.sh.
#
#   bench/annotator_bench.sh [--native BUILD_DIR] [--windows BUILD_DIR]
#
# Defaults are the preset trees build/native and build/windows; the benchmark is built in
# each tree that is configured. A tree that is not is reported and skipped.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
native=$root/build/native
windows=$root/build/windows
while [ $# -gt 0 ]; do
  case "$1" in
    --native) native=$2; shift 2 ;;
    --windows) windows=$2; shift 2 ;;
    *) echo "usage: $0 [--native BUILD_DIR] [--windows BUILD_DIR]" >&2; exit 2 ;;
  esac
done

find_program() {  # find_program DIR NAME
  [ -f "$1/CMakeCache.txt" ] && cmake --build "$1" --target annotator_bench >/dev/null &&
    find "$1" -name "$2" -type f -not -path '*/wine/*' 2>/dev/null | head -n 1
}

status=0
run_native=$(find_program "$native" annotator_bench)
if [ -n "$run_native" ]; then
  echo "== native"
  "$run_native" || status=1
else
  echo "== native: no annotator_bench under $native (skipped)"
fi

runner=("$root/scripts/wine-run.sh" --state "$windows/wine")
run_windows=$(find_program "$windows" annotator_bench.exe)
if [ -n "$run_windows" ]; then
  echo "== Wine, in-memory line list"
  "${runner[@]}" "$run_windows" || status=1
else
  echo "== Wine: no annotator_bench.exe under $windows (skipped)"
fi

exit $status
