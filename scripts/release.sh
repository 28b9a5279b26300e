#!/usr/bin/env bash
# Makes the release: dist/brakkon-velmora-<version>-win64.zip and -win32.zip, each with
# both programs, a user README, the screenshots and the licence, and dist/SHA256SUMS.
#
#   scripts/release.sh [--check]
#
# The version is the project's (CMakeLists.txt). The programs come from the trees of the
# "windows" and "windows-x86" presets (build/windows, build/windows-x86), the ones the
# tests use; they are configured here when missing and brought up to date. Two runs from
# the same commit give byte-identical zips wherever the clone is: the programs carry no
# time or path (see CMakeLists.txt), and every file in a zip gets the commit's time, fixed
# permissions and a fixed order. --check then unpacks each zip, compares its list of files
# and starts both programs from it under Wine, with the end-to-end driver (driver_cli),
# which every Windows tree builds.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

check=0
case "${1:-}" in
  "") ;;
  --check) check=1 ;;
  *) echo "usage: scripts/release.sh [--check]" >&2; exit 2 ;;
esac

scripts/install-deps.sh

# The time every file in the zips carries: SOURCE_DATE_EPOCH when given, else the commit's.
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 0)}
export TZ=UTC LC_ALL=C

# name of the zip's architecture, preset, bits
builds=("win64 windows 64" "win32 windows-x86 32")
tree_of() { [ "$1" = win64 ] && echo build/windows || echo build/windows-x86; }
for b in "${builds[@]}"; do
  read -r arch preset _ <<<"$b"
  tree=$(tree_of "$arch")
  [ -f "$tree/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
  # driver_cli only for --check; it is not shipped.
  cmake --build "$tree" -j "$(nproc)" --target brakkon velmora driver_cli >/dev/null
done
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows/CMakeCache.txt)
[ -n "$version" ] || { echo "release: no project version in the build tree" >&2; exit 1; }

rm -rf dist
mkdir -p dist
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

# Text for Windows users: CR LF line ends.
crlf() { sed 's/$/\r/' "$1"; }

files=(LICENSE.txt README.txt brakkon.exe brakkon.png velmora.exe velmora.png)
for b in "${builds[@]}"; do
  read -r arch _ bits <<<"$b"
  name=brakkon-velmora-$version-$arch
  dir=$stage/$name
  mkdir -p "$dir"
  tree=$(tree_of "$arch")
  cp "$tree/lister/app/brakkon.exe" "$tree/annotator/app/velmora.exe" \
    docs/brakkon.png docs/velmora.png "$dir/"
  crlf LICENSE >"$dir/LICENSE.txt"
  sed -e "s/@VERSION@/$version/g" -e "s/@BITS@/$bits/g" packaging/README.txt.in >"$dir/README.tmp"
  crlf "$dir/README.tmp" >"$dir/README.txt"
  rm "$dir/README.tmp"
  chmod 755 "$dir"
  chmod 644 "$dir"/*
  touch -h -d "@$epoch" "$dir" "$dir"/*
  # -X: no extra fields (owner, extended times); -D: no folder entries; names in a fixed
  # order, the folder first so that unpacking gives one folder.
  (cd "$stage" && printf "$name/%s\n" "${files[@]}" | zip -q -X -D -9 "$root/dist/$name.zip" -@)
done
(cd dist && sha256sum ./*.zip | sed 's| \./| |' >SHA256SUMS)
cat dist/SHA256SUMS

[ "$check" = 1 ] || exit 0

# --- Check: the file list, and both programs started from each zip under Wine. ---
# One prefix and server for the four programs: a copy of WINE_RUN_TEMPLATE when the test
# command gives one, else made here.
checks=build/release-check
wine_state=$checks/wine
[ -d "$wine_state" ] && scripts/wine-run.sh --state "$wine_state" --stop
rm -rf "$checks"
mkdir -p "$checks"
WINE_RUN_PRIVATE_DISPLAY=1 scripts/wine-run.sh --state "$wine_state" --start >/dev/null ||
  { echo "release: no Wine prefix for the check" >&2; exit 1; }
trap 'scripts/wine-run.sh --state "$wine_state" --stop; rm -rf "$stage"' EXIT
status=0
for b in "${builds[@]}"; do
  read -r arch _ bits <<<"$b"
  name=brakkon-velmora-$version-$arch
  expected=$(printf "$name/%s\n" "${files[@]}")
  listed=$(python3 -c 'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' \
    "dist/$name.zip")
  if [ "$listed" != "$expected" ]; then
    echo "release: $name.zip does not hold exactly: ${files[*]}" >&2
    status=1
  fi
  python3 -m zipfile -e "dist/$name.zip" "$checks"
  format=$([ "$bits" = 64 ] && echo pei-x86-64 || echo pei-i386)
  for exe in brakkon velmora; do
    objdump -f "$checks/$name/$exe.exe" 2>/dev/null | grep -q "file format $format" || {
      echo "release: $name/$exe.exe is not a $bits-bit Windows program" >&2
      status=1
    }
    out=$checks/$arch-$exe.out
    if scripts/wine-run.sh --state "$wine_state" "$(tree_of "$arch")/tools/driver/driver_cli.exe" \
      "$exe" "$root/$checks/$name/$exe.exe" >"$out" 2>"$checks/$arch-$exe.err" </dev/null &&
      grep -q '^RFC' "$out"; then
      echo "release: $name/$exe.exe runs: $(grep -c '^RFC' "$out") tagged lines shown"
    else
      echo "release: $name/$exe.exe did not run as expected (see $out)" >&2
      status=1
    fi
  done
done
exit $status
