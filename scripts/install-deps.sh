#!/usr/bin/env bash
# Installs every build and test dependency from the distribution's packages. Safe to run
# again: it asks apt only for what is missing.
set -euo pipefail

packages=(
  cmake g++ make libgtest-dev googletest
  clang
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 fonts-wine xvfb xauth x11-utils
  python3 imagemagick clang-format
  # The 32-bit programs, and Wine's 32-bit support to test them.
  g++-mingw-w64-i686-posix binutils-mingw-w64-i686 wine32:i386
  zip
  gcovr
  clang-tidy
)

sudo=()
need_root() {
  [ "$(id -u)" -eq 0 ] && return 0
  [ ${#sudo[@]} -gt 0 ] && return 0
  if ! command -v sudo >/dev/null; then
    echo "install-deps: $1 needs root, and sudo is not installed; run this script as root" >&2
    exit 1
  fi
  sudo=(sudo)
}
updated=0
apt_update() {
  [ "$updated" = 1 ] && return 0
  need_root "apt-get update"
  "${sudo[@]}" apt-get update -qq
  updated=1
}
# Output is taken whole before it is matched: grep -q would end the pipe early, and with
# pipefail the writer's broken pipe would count as "no".
installed() { [[ $(dpkg-query -W -f='${Status}' "$1" 2>/dev/null) == *"install ok installed"* ]]; }
candidate() { [[ $(apt-cache policy "$1" 2>/dev/null) == *"Candidate: "[!\(]* ]]; }

# The sanitizer and fuzzer runtimes belong to one clang release, the one that the
# distribution's own `clang` package depends on (clang-N); they are named after it here, so
# that no release is written down.
clang_release() {
  if installed clang; then
    dpkg-query -W -f='${Depends}' clang
  else
    apt-cache depends clang 2>/dev/null
  fi | awk '!found && match($0, /clang-[0-9]+/) { print substr($0, RSTART + 6, RLENGTH - 6); found = 1 }'
}
release=$(clang_release)
if [ -z "$release" ] && ! installed clang; then
  # A fresh system may not have read its package lists yet.
  apt_update
  release=$(clang_release)
fi
unknown=""
if [ -n "$release" ]; then
  packages+=("libclang-rt-$release-dev" "libfuzzer-$release-dev")
else
  unknown="the sanitizer and fuzzer runtimes of clang: this distribution's clang package depends on no clang-N, so which libclang-rt-N-dev and libfuzzer-N-dev belong to it is not known; the sanitize and fuzz trees will not build"
fi

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  need_root "installing ${missing[*]}"
  # wine32 comes from the i386 architecture, added once.
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "Adding the i386 architecture"
    "${sudo[@]}" dpkg --add-architecture i386
    updated=0
  fi
  apt_update
  # A name that this distribution does not have is said by name, and the rest installed.
  available=() absent=()
  for p in "${missing[@]}"; do
    if candidate "$p"; then
      available+=("$p")
    else
      absent+=("$p")
    fi
  done
  if [ ${#available[@]} -gt 0 ]; then
    echo "Installing: ${available[*]}"
    # Through env, as sudo would drop the variable from the environment it was given in.
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get install -y -qq --no-install-recommends "${available[@]}" >/dev/null
  fi
  if [ ${#absent[@]} -gt 0 ]; then
    echo "install-deps: this distribution has no package named: ${absent[*]}" >&2
    exit 1
  fi
fi
if [ -n "$unknown" ]; then
  echo "install-deps: not installed: $unknown" >&2
  exit 1
fi
exit 0
