#!/usr/bin/env bash
# Installs what is missing, builds the native tree and the 64-bit and 32-bit Windows trees,
# and runs every test: the portable tests natively, again under AddressSanitizer and UBSan,
# each fuzz target for a fixed number of inputs, then everything under Wine for each
# Windows build (in a private prefix of its build tree; the 32-bit one through Wine's
# 32-bit support). Then makes the release zips and checks what they hold and that their
# programs start, and checks the format of the sources. Ends with the summaries; exits
# non-zero when any of them fails, the format check included.
set -uo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh || exit 1

# A format failure fails the run, but the suites still run after it.
format=$(scripts/check-format.sh 2>&1)
format_status=$?
echo "$format"

presets=(native sanitize fuzz windows windows-x86)
jobs=$(nproc 2>/dev/null || echo 2)
for preset in "${presets[@]}"; do
  cmake --preset "$preset" >/dev/null || exit 1
  cmake --build --preset "$preset" -j "$jobs" || exit 1
done

logs=build/test-logs
mkdir -p "$logs"
status=$format_status
for preset in "${presets[@]}"; do
  echo "=== ctest: $preset ==="
  ctest --preset "$preset" -j "$jobs" 2>&1 | tee "$logs/$preset.log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
done

echo "=== release zips ==="
scripts/release.sh --check 2>&1 | tee "$logs/release.log"
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1

echo
for preset in "${presets[@]}"; do
  printf '%-12s ' "$preset:"
  grep -E 'tests passed|tests failed' "$logs/$preset.log" | tail -n 1
done
printf '%-12s %s zips, %s programs started\n' "release:" \
  "$(grep -c '\.zip$' dist/SHA256SUMS 2>/dev/null || echo 0)" "$(grep -c ' runs: ' "$logs/release.log")"
echo "$format" | head -n 1
exit $status
