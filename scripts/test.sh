#!/usr/bin/env bash
# Installs what is missing, builds the native and the Windows tree, and runs every test:
# the portable tests natively, then everything under Wine (in a private prefix of the build
# tree), and checks the format of the sources. Ends with the summaries; exits non-zero when
# any of them fails, the format check included.
set -uo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh || exit 1

# A format failure fails the run, but the suites still run after it.
format=$(scripts/check-format.sh 2>&1)
format_status=$?
echo "$format"

jobs=$(nproc 2>/dev/null || echo 2)
for preset in native windows; do
  cmake --preset "$preset" >/dev/null || exit 1
  cmake --build --preset "$preset" -j "$jobs" || exit 1
done

logs=build/test-logs
mkdir -p "$logs"
status=$format_status
for preset in native windows; do
  echo "=== ctest: $preset ==="
  ctest --preset "$preset" -j "$jobs" 2>&1 | tee "$logs/$preset.log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
done

echo
for preset in native windows; do
  printf '%-8s ' "$preset:"
  grep -E 'tests passed|tests failed' "$logs/$preset.log" | tail -n 1
done
echo "$format" | head -n 1
exit $status
