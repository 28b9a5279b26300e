#!/usr/bin/env bash
# Checks that every C++ source of the tree is as clang-format (.clang-format) leaves it, and
# names the files that are not. `scripts/check-format.sh --fix` formats them in place.
# Debian 12's clang-format 14 and Debian 13's 19 agree on these sources today; should they
# ever disagree, 14's layout is the reference, as CI runs on Debian 12.
set -uo pipefail
cd "$(dirname "$0")/.."

reference=14
command -v clang-format >/dev/null || { echo "check-format: clang-format is not installed" >&2; exit 2; }
mapfile -t files < <(git ls-files '*.h' '*.cpp')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
bad=()
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "format: ${#bad[@]} file(s) differ from .clang-format (fix with scripts/check-format.sh --fix):"
  printf '  %s\n' "${bad[@]}"
  version=$(clang-format --version | sed -n 's/.*version \([0-9][0-9]*\).*/\1/p')
  [ "$version" = "$reference" ] ||
    echo "format: this is clang-format $version; the reference is $reference (Debian 12's, as CI runs)"
  exit 1
fi
echo "format: ${#files[@]} files as .clang-format leaves them"
