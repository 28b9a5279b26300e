#!/usr/bin/env bash
# Checks that the release zips are reproducible: clones the current commit twice, into
# folders of different names and depths, runs scripts/release.sh in each and compares the
# SHA-256 sums. Prints both SHA256SUMS; exits non-zero when they differ.
#
#   scripts/check-reproducible.sh [COMMIT]      (default: HEAD)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$root" rev-parse "${1:-HEAD}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

clones=("$work/relA" "$work/another/place/relB")
for clone in "${clones[@]}"; do
  mkdir -p "$(dirname "$clone")"
  git clone -q "$root" "$clone"
  git -C "$clone" checkout -q "$commit"
  (cd "$clone" && scripts/release.sh >/dev/null)
  echo "== $clone"
  cat "$clone/dist/SHA256SUMS"
done
if cmp -s "${clones[0]}/dist/SHA256SUMS" "${clones[1]}/dist/SHA256SUMS"; then
  echo "reproducible: both clones of $commit give the same zips"
else
  echo "NOT reproducible: the clones of $commit give different zips" >&2
  exit 1
fi
