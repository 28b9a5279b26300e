#!/usr/bin/env bash
# What the tests reach: builds the native tree and the 64-bit Windows tree with gcc's
# coverage counters (build/coverage-native, build/coverage-windows), runs each tree's
# tests (the Windows ones under Wine, as the test command does), and writes one report per
# tree with gcovr: a summary of each file's lines and branches on the terminal, with the
# lines that no test ran, and HTML under build/coverage/<tree>/index.html, each file's
# source with those lines marked.
#
# A report for people to read, not a gate: it sets no figure a change must reach, and the
# test command does not run it. It exits non-zero only when a build, a test or gcovr
# fails; the reports are written all the same.
#
# Usage: scripts/coverage.sh [native] [windows]   (both by default)
set -uo pipefail
cd "$(dirname "$0")/.."

trees=("$@")
[ ${#trees[@]} -eq 0 ] && trees=(native windows)
jobs=$(nproc 2>/dev/null || echo 2)
scripts/install-deps.sh || exit 1

status=0
for tree in "${trees[@]}"; do
  dir=build/coverage-$tree
  out=build/coverage/$tree
  case $tree in
    native)
      configure=()
      gcov=gcov
      ctest_jobs=$jobs
      ;;
    windows)
      configure=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake)
      gcov=x86_64-w64-mingw32-gcov-posix
      # As the test command does: the Wine tests mostly wait on Wine.
      ctest_jobs=$((jobs + 2))
      ;;
    *)
      echo "coverage: no tree $tree (native or windows)" >&2
      exit 2
      ;;
  esac
  mkdir -p "$dir" "$out"
  log=$out/build.log
  echo "=== coverage: $tree (build log: $log) ==="
  # Unoptimised, so that each line's count is that line's own. The compile flags also go
  # on the link line, which brings in gcov's runtime; the toolchain's own link flags (the
  # static runtime of the Windows programs) stay as they are.
  if ! { cmake -S . -B "$dir" "${configure[@]}" -DCMAKE_BUILD_TYPE=Debug \
      "-DCMAKE_CXX_FLAGS=-Wall -Wextra --coverage" "-DCMAKE_C_FLAGS=--coverage" \
      -DBUILD_BENCHMARKS=OFF &&
    cmake --build "$dir" -j "$jobs"; } >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "coverage: the $tree build failed" >&2
    status=1
    continue
  fi

  # The counts of this run only.
  find "$dir" -name '*.gcda' -delete
  if ! ctest --test-dir "$dir" -j "$ctest_jobs" --timeout 600 --output-on-failure \
    >"$out/ctest.log" 2>&1; then
    grep -E -A 30 'tests failed' "$out/ctest.log"
    echo "coverage: some $tree tests failed (log: $out/ctest.log); the report counts what ran" >&2
    status=1
  fi
  grep -E 'tests passed|tests failed' "$out/ctest.log" | tail -n 1

  # The project's own code: not the tests, their fixtures and GoogleTest. The counts are
  # looked for in the tree's folders except its Wine prefixes, whose drive Z: is a link to
  # the whole file system.
  mapfile -t search < <(find "$dir" -mindepth 1 -maxdepth 1 -type d ! -name wine)
  if ! gcovr --root . --object-directory "$dir" --gcov-executable "$gcov" -j "$jobs" \
    --exclude 'tests/' --exclude 'tools/' --exclude 'build/' --exclude-unreachable-branches \
    --html-details "$out/index.html" --html-title "Coverage: $tree tests" \
    --txt "$out/summary.txt" --print-summary "${search[@]}" >"$out/gcovr.log" 2>&1; then
    cat "$out/gcovr.log"
    echo "coverage: gcovr failed for $tree" >&2
    status=1
    continue
  fi
  cat "$out/summary.txt"
  tail -n 3 "$out/gcovr.log"
  echo "HTML report: $out/index.html"
done
exit $status
