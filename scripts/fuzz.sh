#!/usr/bin/env bash
# scripts/fuzz.sh [seconds] [target...]
# Builds the fuzz targets (in the sanitize tree) and runs each fuzz target (all of fuzz/*_fuzz.cpp unless named) for
# the given time, 60 seconds by default, one after another. Each run starts from the seed
# corpus in fuzz/corpus/<target>/; what it adds and any finding go to build/fuzz/runs/<target>/.
# Prints one line per target: time, executions, executions per second, and the outcome.
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift $(( $# > 0 ? 1 : 0 ))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

cmake --preset sanitize >/dev/null || exit 1
cmake --build --preset fuzz -j 2 >/dev/null || exit 1

status=0
for t in "${targets[@]}"; do
  work=$PWD/build/fuzz/runs/$t
  log=$PWD/build/fuzz/runs/$t.log
  mkdir -p "$(dirname "$log")"
  start=$(date +%s)
  fuzz/run-target.sh "$PWD/build/sanitize/fuzz/$t" "$PWD/fuzz/corpus/$t" "$work" \
    -max_total_time="$seconds" >"$log" 2>&1
  rc=$?
  took=$(( $(date +%s) - start ))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  if [ $rc -eq 0 ]; then outcome=clean; else outcome="FINDING (see $log and $work/)"; status=1; fi
  printf '%-18s %5ss  %10s runs  %7s exec/s  %s\n' "$t" "$took" "${runs:-?}" "${rate:-?}" "$outcome"
done
exit $status
