#!/usr/bin/env bash
# Where each build's press meets its wall: velmora and its floor (annotator_floor, the same
# window and box, whose press is one read and one write of the box) each pressed once, in
# a fresh program, on texts of growing size, in lines of 3,000 characters (long) and of 55
# (short). Every result is checked (bench/wall_drive.cpp): after a press the box holds the
# annotation pass's result, and past the wall exactly the text pasted. Prints per size the
# press's time, the program's peak resident size during the press beside the floor's, and
# where a press did not go through, what the program said and whether the box kept its text.
#
#   bench/wall_bench.sh [DIR...]   each DIR a build tree (built here: velmora and the floor)
#                                  or a folder holding velmora.exe and annotator_floor.exe;
#                                  default build/windows and build/windows-x86-bench (the
#                                  32-bit tree with the benchmarks, configured here)
#   WALL_KINDS="long short"        the kinds of line, in turn
#   WALL_LONG_MIB="100 200 ..."    the sizes of the texts in MiB of UTF-16, per kind
#   WALL_SHORT_MIB="50 100 ..."
#   WALL_MAX_MIB_64=700            no size above these is run, per bitness: one press of
#   WALL_MAX_MIB_32=700            700 MiB peaks at 3.5 GiB, 1,500 MiB at 7.5 GiB (64-bit)
#
# The figures of each press are also left in build/wall-bench.txt, one line each;
#   bench/wall_bench.sh --table FILE...   prints the table of such files (several runs).
#
# A kind stops at the first size where neither the program nor its floor pressed: beyond it
# both only refuse. One run at a time; the driver itself keeps no more than the floor's copy
# of the result. The 64-bit driver (built in build/windows) drives both bitnesses.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
runner=$root/scripts/wine-run.sh

table() {
  # One row per build, kind and size: the program's and the floor's outcome, press time
  # and peak resident size, and the ratios; then the messages of the presses that failed.
  awk '
    function get(line, key,   n, f, i) { n = split(line, f, " "); for (i = 1; i < n; i++) if (f[i] == key) return f[i + 1]; return "" }
    { key = $1 SUBSEP $3 SUBSEP $4; side = ($2 == "velmora") ? "p" : "f"; row[key, side] = $0
      if (!(key in seen)) { seen[key] = 1; order[++count] = key }
      if ($0 !~ /outcome pressed/) { m = $0; sub(/.*message /, "", m); msg[++msgs] = sprintf("%-26s %-15s %-5s %5s MiB  %-13s %s", $1, $2, $3, $4, get($0, "outcome"), m) } }
    END {
      printf "%-26s %-5s %5s %9s %10s   %-13s %8s %8s   %-13s %8s %8s   %5s %5s\n", "build", "kind", "MiB", "lines", "chars", "velmora", "press s", "peak MiB", "floor", "press s", "peak MiB", "p/f s", "peak"
      for (k = 1; k <= count; k++) {
        split(order[k], kp, SUBSEP); p = row[order[k], "p"]; f = row[order[k], "f"]
        tp = get(p, "press_s"); tf = get(f, "press_s"); mp = get(p, "peak_mib"); mf = get(f, "peak_mib")
        # Ratios of two presses that went through; a refusal takes no time worth comparing.
        both = (p ~ /outcome pressed/ && f ~ /outcome pressed/)
        rt = both ? sprintf("%.2f", tp / tf) : "-"; rm = both ? sprintf("%.2f", mp / mf) : "-"
        printf "%-26s %-5s %5s %9s %10s   %-13s %8.2f %8.1f   %-13s %8.2f %8.1f   %5s %5s\n", kp[1], kp[2], kp[3], get(p, "lines"), get(p, "chars"), get(p, "outcome"), tp, mp, (f == "" ? "-" : get(f, "outcome")), tf, mf, rt, rm
      }
      if (msgs > 0) { printf "\nwhere a press did not go through: the outcome and the message\n"; for (k = 1; k <= msgs; k++) print msg[k] }
    }' "$@"
}
if [ "${1:-}" = --table ]; then shift; table "$@"; exit; fi

kinds=${WALL_KINDS:-long short}
long_sizes=${WALL_LONG_MIB:-100 200 250 300 400 500 600 700}
short_sizes=${WALL_SHORT_MIB:-50 100 150 200 250 300 400}
max64=${WALL_MAX_MIB_64:-700}
max32=${WALL_MAX_MIB_32:-700}
if [ $# -eq 0 ]; then set -- "$root/build/windows" "$root/build/windows-x86-bench"; fi

windows=$root/build/windows
[ -f "$windows/CMakeCache.txt" ] || (cd "$root" && cmake --preset windows >/dev/null)
cmake --build "$windows" --target wall_drive -j2 >/dev/null
drive=$(find "$windows" -name wall_drive.exe -type f -not -path '*/wine/*' -print -quit)

state=$root/build/wall-bench-wine
cleanup() { "$runner" --state "$state" --stop || true; rm -rf "$state"; }
trap cleanup EXIT
rm -rf "$state"
"$runner" --state "$state" --start >/dev/null

winpath() { local p=$1; echo "Z:${p//\//\\}"; }
# The bitness of a Windows program, from its PE header's machine field.
bits() {
  local pe machine
  pe=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  machine=$(od -An -tx2 -j$((pe + 4)) -N2 "$1" | tr -d ' ')
  case $machine in 8664) echo 64 ;; 014c) echo 32 ;; *) echo "unknown machine $machine" >&2; exit 1 ;; esac
}

# Each press's figures, one line each, kept after the run (and when it is stopped).
results=$root/build/wall-bench.txt
: >"$results"
n=0
for dir in "$@"; do
  dir=$(realpath -m "$dir")
  if [ "$dir" = "$root/build/windows-x86-bench" ] && [ ! -f "$dir/CMakeCache.txt" ]; then
    (cd "$root" && cmake --preset windows-x86 -B "$dir" -DBUILD_BENCHMARKS=ON >/dev/null)
  fi
  if [ -f "$dir/CMakeCache.txt" ]; then
    cmake --build "$dir" --target velmora annotator_floor -j2 >/dev/null
  fi
  # Copies of their own: a build during the run changes nothing, and the driver finds each
  # program's Unix process by a path that no other run on the machine has.
  n=$((n + 1))
  copies=$state/programs/$n
  mkdir -p "$copies"
  for exe in velmora.exe annotator_floor.exe; do
    found=$(find "$dir" -name "$exe" -type f -not -path '*/wine*/*' -print -quit)
    [ -n "$found" ] || { echo "wall_bench: no $exe in $dir" >&2; exit 1; }
    cp "$found" "$copies/$exe"
  done
  b=$(bits "$copies/velmora.exe")
  max=$max64
  [ "$b" = 32 ] && max=$max32
  label="$b-bit:$(basename "$dir")"
  for kind in $kinds; do
    sizes=$long_sizes
    [ "$kind" = short ] && sizes=$short_sizes
    for mib in $sizes; do
      if awk -v m="$mib" -v x="$max" 'BEGIN { exit !(m > x) }'; then break; fi
      pressed=0
      for exe in velmora annotator_floor; do
        start=$(date +%s)
        # A wrong result is a figure too (the driver names it); anything else ends the bench.
        out=$(nice -n 10 "$runner" --state "$state" "$drive" "$(winpath "$copies/$exe.exe")" "$kind" "$mib") ||
          [[ $out == *" outcome WRONG_"* ]] || { echo "FAILED: $label $exe $kind $mib: $out" >&2; exit 1; }
        echo "$label $exe $kind $mib $out" >>"$results"
        echo "$label $exe $kind $mib MiB: $(sed 's/.*outcome \([a-zA-Z_]*\).*/\1/' <<<"$out") ($(($(date +%s) - start)) s)" >&2
        [[ $out == *"outcome pressed"* ]] && pressed=1
      done
      [ $pressed = 1 ] || break
    done
  done
done

table "$results"
