#!/usr/bin/env bash
# Installs what is missing, checks the sources (their format, and that their includes run
# down the layers: scripts/check-layers.py), then builds three trees, each once: the 64-bit
# and 32-bit Windows trees, and the portable code natively with clang under AddressSanitizer
# and UBSan, its tests and fuzz targets beside it (sanitize). Runs every Windows test under
# Wine for each Windows build (in private prefixes of its build tree; the 32-bit one through
# Wine's 32-bit support), makes the release zips from the Windows trees the tests used and
# checks what they hold and that their programs start, then runs the portable tests
# natively under the sanitizers and each fuzz target for a fixed number of inputs. Ends with
# the summaries and the time of each stage; exits non-zero when any of them fails, either
# check included.
#
# The native gcc tree (preset native, for the benchmarks) is not built here: its tests are
# the portable tests that the sanitized tree runs natively and that both Windows trees,
# compiled by gcc with the same warnings, run under Wine.
#
# Each tree is built with as many jobs as the machine has cores (nproc). The Wine
# tests mostly wait on Wine, so each tree's tests start as soon as it is built and run while
# the other trees build at a lower priority. One Wine prefix is made per run, and
# every Wine server of the run starts from a copy of it.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

jobs=$(nproc 2>/dev/null || echo 2)
logs=build/test-logs
mkdir -p "$logs"
rm -f "$logs"/*.log "$logs"/*.status "$logs"/*.end

start=$(date +%s.%N)
stages=()
now() { date +%s.%N; }
# stage NAME BEGIN [END]: records that NAME ran from BEGIN until END (default: now).
stage() {
  stages+=("$(awk -v b="$2" -v s="$start" -v e="${3:-$(now)}" -v n="$1" \
    'BEGIN { printf "%-22s from %6.1f s  took %6.1f s", n, b - s, e - b }')")
}

t=$(now)
scripts/install-deps.sh || exit 1
stage "dependencies" "$t"

# A failed check fails the run, but the suites still run after it. The checks read only
# the sources: they run while the first tree builds, one after the other (each is one process).
checks_begin=$(now)
(scripts/check-format.sh >"$logs/format.log" 2>&1; echo $? >"$logs/format.status"
  now >"$logs/format.end"
  (python3 scripts/check-layers.py && python3 scripts/check_layers_test.py) >"$logs/layers.log" 2>&1
  echo $? >"$logs/layers.status"
  now >"$logs/layers.end") &
checks_pid=$!

# The run's one Wine prefix, made while the trees build.
template_state=build/wine-template
template_begin=$(now)
(unset WINE_RUN_TEMPLATE; scripts/wine-run.sh --state "$template_state" --template
  status=$?; now >"$logs/wine-template.end"; exit $status) >"$logs/wine-template.log" 2>&1 &
template_pid=$!

# build PRESET [nice]: configures and builds one tree; its output goes to its log.
build() {
  local preset=$1 t
  t=$(now)
  echo "=== build: $preset ==="
  if ! { cmake --preset "$preset" >/dev/null && ${2:+nice -n 10} cmake --build --preset "$preset" -j "$jobs"; } \
    >"$logs/build-$preset.log" 2>&1; then
    cat "$logs/build-$preset.log"
    echo "build of $preset failed" >&2
    exit 1
  fi
  grep -E 'warning:|error:' "$logs/build-$preset.log" || true
  now >"$logs/build-$preset.end"
  stage "build $preset" "$t"
}

# run_ctest PRESET: runs one tree's tests; the log holds the output, .status the result
# and .end the time it ended. The Wine tests mostly wait on Wine, and the long chains of
# the end-to-end tests each hold a job while they run: two jobs more than cores.
run_ctest() {
  local preset=$1 n=$jobs
  [[ $preset == windows* ]] && n=$((jobs + 2))
  ctest --preset "$preset" -j "$n" >"$logs/$preset.log" 2>&1
  echo $? >"$logs/$preset.status"
  now >"$logs/$preset.end"
}

build windows

wait "$checks_pid"
format=$(cat "$logs/format.log")
layers=$(cat "$logs/layers.log")
echo "$format"
echo "$layers"
stage "format check" "$checks_begin" "$(cat "$logs/format.end")"
stage "layer check" "$(cat "$logs/format.end")" "$(cat "$logs/layers.end")"
if ! wait "$template_pid"; then
  cat "$logs/wine-template.log"
  echo "no Wine prefix could be made" >&2
  exit 1
fi
stage "wine prefix" "$template_begin" "$(cat "$logs/wine-template.end")"
export WINE_RUN_TEMPLATE=$root/$template_state/prefix

# Each tree's Wine tests start as soon as it is built, in the background, and the release
# check once both are; the trees still to build take what the tests leave of the machine.
declare -A began pids
began[windows]=$(now)
run_ctest windows &
pids[windows]=$!

build windows-x86 nice
began[windows-x86]=$(now)
run_ctest windows-x86 &
pids[windows-x86]=$!
began[release]=$(now)
(scripts/release.sh --check >"$logs/release.log" 2>&1; echo $? >"$logs/release.status"
  now >"$logs/release.end") &
pids[release]=$!

build sanitize nice
for preset in fuzz sanitize; do
  began[$preset]=$(now)
  run_ctest "$preset" &
  pids[$preset]=$!
done

status=0
[ "$(cat "$logs/format.status")" = 0 ] || status=1
[ "$(cat "$logs/layers.status")" = 0 ] || status=1
for preset in sanitize fuzz windows windows-x86 release; do
  if [ -n "${pids[$preset]:-}" ]; then
    wait "${pids[$preset]}"
    stage "$([ "$preset" = release ] && echo "release check" || echo "ctest $preset")" \
      "${began[$preset]}" "$(cat "$logs/$preset.end")"
  fi
  echo "=== $([ "$preset" = release ] && echo "release zips" || echo "ctest: $preset") ==="
  cat "$logs/$preset.log"
  [ "$(cat "$logs/$preset.status" 2>/dev/null)" = 0 ] || status=1
done

echo
for preset in sanitize fuzz windows windows-x86; do
  printf '%-12s ' "$preset:"
  grep -E 'tests passed|tests failed' "$logs/$preset.log" | tail -n 1
done
printf '%-12s %s zips, %s programs started\n' "release:" \
  "$(grep -c '\.zip$' dist/SHA256SUMS 2>/dev/null || echo 0)" "$(grep -c ' runs: ' "$logs/release.log")"
echo "$format" | head -n 1
echo "$layers" | head -n 1
echo
echo "Stages ($jobs jobs; the Wine tests and the release check run beside the later builds):"
printf '  %s\n' "${stages[@]}"
awk -v s="$start" -v e="$(now)" 'BEGIN { printf "  %-22s %6.1f s\n", "whole run", e - s }'
exit $status
