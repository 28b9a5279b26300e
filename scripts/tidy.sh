#!/usr/bin/env bash
# Runs clang-tidy, with the checks of .clang-tidy, over the project's own sources: the
# portable core natively, and the Win32 layer and both programs as compiled for Windows
# (clang with MinGW-w64's target and headers). Each tree is configured, not built, in a
# folder of its own (build/tidy-native, build/tidy-windows) for its compile_commands.json.
# Fails with the file, line and check of every warning; passes only with none.
#
# Usage: scripts/tidy.sh [file...]   (the given sources only; by default all of them)
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc 2>/dev/null || echo 2)
scripts/install-deps.sh || exit 1

# The clang-tidy that is installed: Debian's clang-tidy package names its version's binary
# clang-tidy; otherwise the newest versioned one. CLANG_TIDY names another.
tidy=${CLANG_TIDY:-}
[ -n "$tidy" ] || tidy=$(command -v clang-tidy ||
  compgen -c clang-tidy- | grep -E '^clang-tidy-[0-9]+$' | sort -t- -k3 -n | tail -n 1)
if [ -z "$tidy" ]; then
  echo "tidy: no clang-tidy is installed" >&2
  exit 1
fi

# The cross compiler's own C++ headers (libstdc++), which clang does not find for MinGW by
# itself: asked of the compiler, so that no version is written here. Its C headers clang
# finds, and its other folders hold gcc's own intrinsics, which clang has its own of.
cross=x86_64-w64-mingw32-g++-posix
cxx_headers=$("$cross" -v -E -x c++ /dev/null 2>&1 |
  sed -n '/^#include <\.\.\.> search starts here:/,/^End of search list/p' | grep '/c++' |
  while read -r dir; do realpath "$dir"; done)
if [ -z "$cxx_headers" ]; then
  echo "tidy: $cross names no C++ header folder" >&2
  exit 1
fi
windows_args=(--extra-arg-before=--target=x86_64-w64-mingw32)
while read -r dir; do windows_args+=("--extra-arg=-isystem$dir"); done <<<"$cxx_headers"

configure() {  # configure TREE [cmake args...]
  local dir=build/tidy-$1
  shift
  cmake -S . -B "$dir" "$@" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DBUILD_TESTING=OFF \
    -DBUILD_BENCHMARKS=OFF >"$dir.log" 2>&1 || {
    cat "$dir.log"
    echo "tidy: cannot configure $dir" >&2
    exit 1
  }
}
mkdir -p build
configure native
configure windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake

# sources TREE REGEX: the sources of a tree's compile_commands.json whose path below the
# root matches REGEX (and, with files given, is one of them).
sources() {
  python3 - "$root" "build/tidy-$1/compile_commands.json" "$2" "${@:3}" <<'EOF'
import json, os, re, sys
root, db, regex, wanted = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
wanted = {os.path.realpath(f) for f in wanted}
for entry in json.load(open(db)):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    rel = os.path.relpath(path, root)
    if re.match(regex, rel) and (not wanted or path in wanted):
        print(path)
EOF
}
files=("$@")
native=$(sources native '(guidtag|vcl|annotator)/[^/]*\.cpp$' "${files[@]}")
windows=$(sources windows '(vcl/win32|lister|annotator/app)/' "${files[@]}")

out=build/tidy
rm -rf "$out"
mkdir -p "$out"
# Warnings in the project's own headers count as well, wherever they are included from.
header_filter="^$root/(guidtag|vcl|lister|annotator)/"
run() {  # run TREE ARGS...: one clang-tidy per source, as many at a time as there are cores
  local tree=$1
  shift
  xargs -r -P "$jobs" -I{} sh -c \
    'log=$1/$(echo "$2" | tr / _).log; shift 2; "$@" >"$log" 2>&1 || echo "exit $?" >>"$log"' \
    _ "$out" {} "$tidy" -p "build/tidy-$tree" --quiet "--header-filter=$header_filter" "$@" {}
}
start=$(date +%s.%N)
printf '%s\n' $native | run native
printf '%s\n' $windows | run windows "${windows_args[@]}"
seconds=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }')
count=$(printf '%s\n' $native $windows | grep -c .)

# Each warning once (a header's is seen from every source that includes it): file, line
# and check. A source that clang could not compile, or where clang-tidy itself failed,
# fails the run too.
warnings=$(cat "$out"/*.log 2>/dev/null |
  sed -nE "s|^$root/([^:]+):([0-9]+):[0-9]+: (warning\|error): (.*) \[([^]]+)\]\$|\1:\2: \5: \4|p" |
  sort -u -t: -k1,1 -k2,2n -k3)
failed=$(grep -l '^exit [0-9]' "$out"/*.log 2>/dev/null)
echo "tidy: $($tidy --version | grep -o 'version [0-9.]*'), $count sources in $seconds s ($jobs jobs)"
if [ -n "$warnings" ]; then
  echo "$warnings"
  echo "tidy: $(echo "$warnings" | grep -c .) warnings (full output in $out/)" >&2
  exit 1
fi
if [ -n "$failed" ]; then
  for log in $failed; do cat "$log"; done
  echo "tidy: clang-tidy failed on some sources (above)" >&2
  exit 1
fi
echo "tidy: no warnings"
