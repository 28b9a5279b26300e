#!/usr/bin/env bash
# Measures the lister's scan on 10,000 and 100,000 GUID keys (or the counts given) and
# prints the times and their growth factor; then, per count, the peak working set of
# brakkon's listing into its memo beside that of a floor that reads the same keys and
# writes the same list with one WM_SETTEXT, each in a process of its own, in turn, twice
# (the lower peak and time of each count). Builds the benchmark in its own Windows tree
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

figures=$(mktemp)
trap 'cleanup; rm -f "$figures"' EXIT
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(10000 100000)
for count in "${counts[@]}"; do
  "$runner" --state "$state" "$exe" keys "$count"
  for round in 1 2; do
    for way in memo floor; do "$runner" --state "$state" "$exe" peak "$way" "$count" >>"$figures"; done
  done
  "$runner" --state "$state" "$exe" remove
done
# Lines "memo|floor COUNT keys: SECONDS s, peak MIB MiB, read MIB MiB, write MIB MiB": the
# peak of the whole listing, that until the write, and that of the write alone.
awk '{ way = $1; n = $2; s = $4; p = $7; r = $10; w = $13
       if (!((way, n) in peak) || p < peak[way, n]) { peak[way, n] = p; read[way, n] = r; write[way, n] = w }
       if (!((way, n) in time) || s < time[way, n]) time[way, n] = s
       if (!(n in seen)) { seen[n] = 1; order[++count] = n } }
     END { printf "%8s %12s %13s %6s %9s %10s %6s   %s\n", "keys", "memo peak", "floor peak", "p/f", "memo s", "floor s", "p/f", "peak until the write and of the write: memo, floor"
           for (k = 1; k <= count; k++) { n = order[k]
             printf "%8d %8.1f MiB %9.1f MiB %6.2f %9.2f %10.2f %6.2f   %.1f, %.1f MiB; %.1f, %.1f MiB\n", n, peak["memo", n], peak["floor", n],
               peak["memo", n] / peak["floor", n], time["memo", n], time["floor", n], time["memo", n] / time["floor", n],
               read["memo", n], read["floor", n], write["memo", n], write["floor", n] } }' "$figures"
