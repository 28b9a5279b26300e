#!/usr/bin/env bash
# run-target.sh <fuzzer> <seed corpus> <work folder> [libFuzzer options...]
# Runs one fuzz target over its seed corpus and whatever it generates. The seed corpus is
# only read; new inputs go to the work folder, which starts empty. Findings (crash-*,
# leak-*, timeout-* files) are written to the work folder too.
set -euo pipefail
fuzzer=$1 seeds=$2 work=$3
shift 3
rm -rf "$work"
mkdir -p "$work/corpus"
cd "$work"
exec "$fuzzer" -artifact_prefix="$work/" -print_final_stats=1 "$@" "$work/corpus" "$seeds"
