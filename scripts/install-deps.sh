#!/usr/bin/env bash
# Installs every build and test dependency from Debian's packages. Safe to run again:
# it asks apt only for what is missing.
set -euo pipefail

packages=(
  cmake g++ make libgtest-dev googletest
  clang libclang-rt-14-dev libfuzzer-14-dev
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 fonts-wine xvfb xauth x11-utils
  python3 imagemagick clang-format
  # The 32-bit programs, and Wine's 32-bit support to test them.
  g++-mingw-w64-i686-posix binutils-mingw-w64-i686 wine32:i386
  zip
  gcovr
  clang-tidy
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "install-deps: these packages are missing: ${missing[*]}" >&2
    echo "install-deps: installing them needs root, and sudo is not installed; run this script as root" >&2
    exit 1
  fi
  sudo=(sudo)
fi
# wine32 comes from the i386 architecture, added once.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "Adding the i386 architecture"
  "${sudo[@]}" dpkg --add-architecture i386
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
# Through env, as sudo would drop the variable from the environment it was given in.
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
