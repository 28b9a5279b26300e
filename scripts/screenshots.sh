#!/usr/bin/env bash
# Makes the screenshots of the README and the release zips, docs/brakkon.png and
# docs/velmora.png, from the real programs under Wine on a private display: the lister in
# a fresh prefix, the annotator after a press of its button on scripts/run.sh's sample text.
# Each picture is cut to the program's window.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
prefix_dir=$(mktemp -d)
trap 'rm -rf "$prefix_dir"' EXIT

mkdir -p "$root/docs"
for program in brakkon velmora; do
  shot=$root/docs/$program.png
  env -u DISPLAY WINEPREFIX="$prefix_dir/prefix" SCREENSHOT="$prefix_dir/$program.png" \
    "$root/scripts/run.sh" "$program" >/dev/null
  # The virtual desktop is one flat colour around the window: trimming leaves the window.
  # No time stamps in the file, so that an unchanged picture gives the same bytes.
  convert "$prefix_dir/$program.png" -trim +repage -strip "$shot"
  echo "screenshots: $shot ($(identify -format '%wx%h' "$shot"))"
done
