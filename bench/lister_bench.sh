#!/usr/bin/env bash
# Measures the lister's scan on 10,000 and 100,000 GUID keys (or the counts given) and
# prints the times and their growth factor. Builds the benchmark in its own Windows tree
# and runs it in a throwaway Wine prefix inside that tree, removed afterwards.
#
#   bench/lister_bench.sh [count...]
#   LISTER_BENCH_BUILD=dir    build tree to use (default build/lister-bench)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
build=${LISTER_BENCH_BUILD:-$top/build/lister-bench}
runner=$top/scripts/wine-run.sh

if [ ! -f "$build/CMakeCache.txt" ]; then
  (cd "$top" && cmake --preset windows -B "$build" -DBUILD_TESTING=OFF) >/dev/null
fi
cmake --build "$build" --target lister_bench -j "$(nproc)" >/dev/null
exe=$(find "$build" -name lister_bench.exe -print -quit)
[ -n "$exe" ] || { echo "lister_bench.sh: lister_bench.exe was not built" >&2; exit 2; }

state=$build/bench-wine
cleanup() {
  "$runner" --state "$state" --stop || true
  rm -rf "$state"
}
trap cleanup EXIT
"$runner" --state "$state" --start >/dev/null
"$runner" --state "$state" "$exe" "$@"
