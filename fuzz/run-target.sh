#!/usr/bin/env bash
# run-target.sh <fuzzer> <seed corpus> <work folder> [libFuzzer options...]
# Runs one fuzz target over its seed corpus and whatever it generates. The seed corpus is
# only read; new inputs go to the work folder, which starts empty. Findings (crash-*,
# leak-*, timeout-* files) are written to the work folder too. Files kept elsewhere in the
# tree that seed the target as they are, such as the programs' form descriptions, are
# listed in <seed corpus>.shipped, one path from the top of the tree a line.
set -euo pipefail
fuzzer=$1 seeds=$2 work=$3
shift 3
shipped=()
if [ -f "$seeds.shipped" ]; then
  top=$(cd "$(dirname "$0")/.." && pwd)
  list=
  while IFS= read -r path; do
    [ -n "$path" ] || continue
    # A file renamed or moved would otherwise leave the run quietly without it.
    [ -f "$top/$path" ] || { echo "$seeds.shipped: no file $path" >&2; exit 2; }
    list+=${list:+,}$top/$path
  done <"$seeds.shipped"
  shipped=(-seed_inputs="$list")
fi
rm -rf "$work"
mkdir -p "$work/corpus"
cd "$work"
exec "$fuzzer" -artifact_prefix="$work/" -print_final_stats=1 "${shipped[@]}" "$@" "$work/corpus" "$seeds"
