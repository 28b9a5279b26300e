#!/usr/bin/env bash
# One run of every huge-text figure, both programs against their floors, in one fresh
# Wine prefix with Wine's own fonts (as the test runner makes it):
#   velmora: one press on 100,000, 200,000 and 1,000,000 pasted lines, against
#            annotator_floor (velmora's window whose press is one WM_GETTEXT and one
#            WM_SETTEXT of the press's result, handed to it beforehand); then 10 lines
#            pasted at the end and a second press, against the floor's second press;
#   tagged:  velmora at the same sizes on lines that every one hold a GUID, against the
#            floor;
#   sparse:  velmora on 1,000,000 lines of which one in 1,000 holds a GUID, against the
#            floor;
#   brakkon: the write of its list of 100,000 and 400,000 lines, against one WM_SETTEXT of
#            the same text into the same box;
#   then velmora on a 50 MB text of mixed lines with surrogate pairs (checked, timed).
# Prints per size the program's time, the floor's, their ratio, the growth from the size
# before (for program and floor) and both peak resident sizes, and where there was one,
# the same for the second press. Every result is checked: both boxes against the
# annotation pass run on the same lines.
#
#   bench/huge_bench.sh [BUILD_DIR [PARTS]]   default build/windows (built first) and
#                                             PARTS "velmora tagged sparse brakkon mixed"
#   ROUNDS=3 bench/huge_bench.sh ...          each program and its floor three times in
#                                             turn; the fastest run of each counts (a busy
#                                             machine only ever adds time)
#   SIZES="200000" bench/huge_bench.sh ...    velmora's and tagged's sizes
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
# Absolute: the drive finds the program's Unix process by its whole path, and a relative one
# matches the same program of another tree run at the same time.
build=$(realpath -m "${1:-$root/build/windows}")
parts=" ${2:-velmora tagged sparse brakkon mixed} "
rounds=${ROUNDS:-1}
sizes=${SIZES:-100000 200000 1000000}
part() { [[ $parts == *" $1 "* ]]; }
runner=$root/scripts/wine-run.sh

[ -f "$build/CMakeCache.txt" ] || (cd "$root" && cmake --preset windows -B "$build" >/dev/null)
cmake --build "$build" --target velmora press_drive annotator_floor lister_write -j2 >/dev/null
find_exe() { find "$build" -name "$1" -type f -not -path '*/wine/*' -print -quit; }
winpath() { local p=$1; echo "Z:${p//\//\\}"; }
velmora=$(winpath "$(find_exe velmora.exe)")
floor=$(winpath "$(find_exe annotator_floor.exe)")
drive=$(find_exe press_drive.exe)
lister=$(find_exe lister_write.exe)

state=$build/huge-bench-wine
cleanup() { "$runner" --state "$state" --stop || true; rm -rf "$state"; }
trap cleanup EXIT
"$runner" --state "$state" --start >/dev/null

results=$(mktemp)
trap 'cleanup; rm -f "$results"' EXIT
run() {  # run LABEL SIZE COMMAND...: records the figures; a wrong result fails the bench
  local label=$1 size=$2 out
  shift 2
  out=$(nice -n 10 "$runner" --state "$state" "$@") || { echo "FAILED: $label $size: $out" >&2; exit 1; }
  echo "$label $size $out" >>"$results"
}
# pair LABEL SIZE PROGRAM_COMMAND -- FLOOR_COMMAND: both in turn, ROUNDS times.
pair() {
  local label=$1 size=$2 program=() floor=() r
  shift 2
  while [ "$1" != -- ]; do program+=("$1"); shift; done
  shift
  floor=("$@")
  for ((r = 0; r < rounds; r++)); do
    run "$label" "$size" "${program[@]}"
    run "$label-floor" "$size" "${floor[@]}"
  done
}

# Program and floor take turns at each size, so that a slow spell of the machine hits both.
if part velmora; then
  for n in $sizes; do
    pair velmora $n "$drive" "$velmora" lines $n again -- "$drive" "$floor" lines $n again
  done
fi
if part tagged; then
  for n in $sizes; do
    pair velmora-tagged $n "$drive" "$velmora" tagged $n -- "$drive" "$floor" tagged $n
  done
fi
if part sparse; then
  pair velmora-sparse 1000000 "$drive" "$velmora" sparse 1000000 -- "$drive" "$floor" sparse 1000000
fi
if part brakkon; then
  for n in 100000 400000; do
    pair brakkon $n "$lister" program $n -- "$lister" floor $n
  done
fi
if part mixed; then
  pair velmora-50MB 25000000 "$drive" "$velmora" mixed 25000000 -- "$drive" "$floor" mixed 25000000
  pair velmora-longline 1000000 "$drive" "$velmora" longline 1000000 -- "$drive" "$floor" longline 1000000
fi

# Per program: size, characters, program and floor time, ratio, growth of each from the
# size before against the growth of the size, peak resident sizes and their ratio; then,
# for runs with a second press, its times and peaks against the floor's second press.
awk '
  function get(line, key,   n, f, i) { n = split(line, f, " "); for (i = 1; i < n; i++) if (f[i] == key) return f[i + 1]; return "" }
  function time(line) { return get(line, (line ~ /press_s/) ? "press_s" : "write_s") }
  { key = ($1 ~ /-floor$/) ? substr($1, 1, length($1) - 6) : $1; side = ($1 ~ /-floor$/) ? "f" : "p"
    # Of several rounds, the fastest; its second press and peaks come with it.
    if (!((key, $2, side) in line) || time($0) < time(line[key, $2, side])) line[key, $2, side] = $0
    if (!((key, $2) in seen)) { seen[key, $2] = 1; order[++count] = key SUBSEP $2 } }
  END {
    printf "%-17s %9s %10s %9s %9s %6s %11s %11s %9s %9s %5s\n", "program", "lines", "chars", "prog s", "floor s", "p/f", "growth p", "growth f", "peak p", "peak f", "p/f"
    printf "%-17s %9s %10s %9s %9s %6s %11s %11s %9s %9s %5s\n", "", "", "", "", "", "", "(size x)", "", "MiB", "MiB", ""
    for (k = 1; k <= count; k++) {
      split(order[k], kp, SUBSEP); name = kp[1]; size = kp[2]
      p = line[name, size, "p"]; f = line[name, size, "f"]
      tkey = (p ~ /press_s/) ? "press_s" : "write_s"
      tp = get(p, tkey); tf = get(f, tkey); mp = get(p, "peak_mib"); mf = get(f, "peak_mib")
      n = get(p, "lines"); c = get(p, "chars")
      gp = "-"; gf = "-"
      if (prev[name] != "") {
        gp = sprintf("%.2f (x%.1f)", tp / prevp[name], n / prevn[name]); gf = sprintf("%.2f", tf / prevf[name])
      }
      printf "%-17s %9d %10d %9.2f %9.2f %6.2f %11s %11s %9.1f %9.1f %5.2f\n", name, n, c, tp, tf, tp / tf, gp, gf, mp, mf, mp / mf
      prev[name] = 1; prevp[name] = tp; prevf[name] = tf; prevn[name] = n
      if (get(p, "again_s") != "") again[++againCount] = sprintf("%-17s %9d %9.2f %9.2f %6.2f %9.1f %9.1f %5.2f", name, n, get(p, "again_s"), get(f, "again_s"), get(p, "again_s") / get(f, "again_s"), get(p, "again_peak_mib"), get(f, "again_peak_mib"), get(p, "again_peak_mib") / get(f, "again_peak_mib"))
    }
    if (againCount > 0) {
      printf "\nsecond press, after 10 lines pasted at the end\n"
      printf "%-17s %9s %9s %9s %6s %9s %9s %5s\n", "program", "lines", "prog s", "floor s", "p/f", "peak p", "peak f", "p/f"
      for (k = 1; k <= againCount; k++) print again[k]
    }
  }' "$results"
