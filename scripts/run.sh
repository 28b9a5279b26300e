#!/usr/bin/env bash
# Builds and runs one of the programs under Wine, in the user's own Wine prefix (WINEPREFIX,
# or Wine's default), so that the lister shows the user's own registry.
#
#   scripts/run.sh [brakkon|velmora]        (default: brakkon)
#
# With a display (DISPLAY set) the program simply opens there. Without one it runs on a
# private Xvfb started here: the lister's lines are printed to standard output; the
# annotator gets a sample text, its button is pressed and the text before and after is
# printed. A screenshot is saved (path on standard error; SCREENSHOT=FILE to choose it).
# What Wine and Xvfb say goes to build/run/<program>.log; nothing else is left behind.
# Messages of the program's error boxes go to standard error; nobody can press OK here.
# The exit code is the program's; a headless run also fails when its box showed no line or
# its screenshot is blank.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
. "$here/wine-lib.sh"

die() { echo "run: $*" >&2; exit 2; }

program=${1:-brakkon}
case "$program" in
  brakkon) exe_path=lister/app/brakkon.exe ;;
  velmora) exe_path=annotator/app/velmora.exe ;;
  *) die "usage: scripts/run.sh [brakkon|velmora]" ;;
esac

"$here/install-deps.sh"

# The tree of the "windows" preset (RUN_BUILD_DIR for another one); configured once, then
# rebuilt only where sources changed. Without a display the program is driven by the
# driver's console tool, driver_cli (tools/driver), which every Windows tree builds.
build=${RUN_BUILD_DIR:-$root/build/windows}
driver_cli=$build/tools/driver/driver_cli.exe
targets=("$program")
[ -z "${DISPLAY:-}" ] && targets+=(driver_cli)
if [ ! -f "$build/CMakeCache.txt" ]; then
  (cd "$root" && cmake --preset windows -B "$build" >/dev/null)
fi
cmake --build "$build" --target "${targets[@]}" -j "$(nproc)" >/dev/null
exe="$build/$exe_path"
[ -f "$exe" ] || die "build did not produce $exe"

export WINEDEBUG=${WINEDEBUG:--all}
export WINEPREFIX=${WINEPREFIX:-$HOME/.wine}
prefix=$WINEPREFIX

# A prefix that does not exist yet is made here, with Wine's own fonts; its windows stay
# managed, for the user's window manager. A prefix the user already has is left as it is.
out="$root/build/run"
mkdir -p "$out"
log="$out/$program.log"
: >"$log"
make_prefix_if_missing() {
  [ -d "$prefix" ] && return 0
  echo "run: making a new Wine prefix in $prefix" >&2
  wine_make_prefix "$log" || die "wineboot failed (see $log)"
}

if [ -n "${DISPLAY:-}" ]; then
  make_prefix_if_missing
  exec wine "$exe"
fi

# --- No display: a private Xvfb, and the program driven from outside. ---

# Wine's desktop process stays bound to the display it first used, for as long as the
# prefix's wineserver runs. A session already running in this prefix belongs to some other
# display; starting the program here would hang or open it on that display, and stopping
# that session is not ours to do.
if wine_server_running; then
  die "a Wine session is running in $prefix on another display; run with that DISPLAY set, or end the session first (WINEPREFIX=$prefix wineserver -k)"
fi

shot=${SCREENSHOT:-$out/$program.png}
rm -f "$shot"
# The driver's files (ready, close, its output) and the display's live only for this run.
work=$(mktemp -d)

# There is no window manager on the private display, so the driver and the program run on
# a Wine virtual desktop, where Wine draws the window frames itself and the screenshot shows
# the window as a user would see it. The desktop is named in the prefix's registry, as
# winecfg does it, and the driver started directly: a program started through
# `wine explorer /desktop=...` no longer gets the caller's standard output from Wine 10 on.
# The registry is put back as it was when the run ends, so the prefix stays the user's.
explorer='HKCU\Software\Wine\Explorer'
desktops="$explorer\\Desktops"
desktop=run
# A value's data as `reg query` shows it, or nothing (and failure) when there is none.
reg_value() {
  wine reg query "$1" /v "$2" 2>/dev/null </dev/null | tr -d '\r' |
    sed -n "s/^ *$2 *REG_SZ *//p" | grep . || return 1
}
reg_put() { wine reg add "$1" /v "$2" /d "$3" /f >>"$log" 2>&1 </dev/null; }
reg_drop() { wine reg delete "$1" "${@:2}" /f >>"$log" 2>&1 </dev/null || true; }
reg_has_key() { wine reg query "$1" >/dev/null 2>&1 </dev/null; }
registry_set=0
put_registry_back() {
  [ "$registry_set" = 1 ] || return 0
  registry_set=0
  # A key that was not there before holds only what this run put in.
  if [ "$had_explorer" = 0 ]; then reg_drop "$explorer"; return 0; fi
  if [ -n "$old_desktop" ]; then reg_put "$explorer" Desktop "$old_desktop"; else reg_drop "$explorer" /v Desktop; fi
  if [ "$had_desktops" = 0 ]; then reg_drop "$desktops"
  elif [ -n "$old_size" ]; then reg_put "$desktops" "$desktop" "$old_size"
  else reg_drop "$desktops" /v "$desktop"; fi
}

started_server=0
cleanup() {
  if [ "$started_server" = 1 ]; then
    put_registry_back || true
    wine_stop_server "$log"
  fi
  wine_stop_display "$work"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

wine_start_display "$work" "$log" || die "Xvfb did not start (see $log)"
DISPLAY=$(cat "$work/xvfb.display")
export DISPLAY
started_server=1
make_prefix_if_missing

had_explorer=0 had_desktops=0
reg_has_key "$explorer" && had_explorer=1
reg_has_key "$desktops" && had_desktops=1
old_desktop=$(reg_value "$explorer" Desktop) || old_desktop=""
old_size=$(reg_value "$desktops" "$desktop") || old_size=""
registry_set=1
reg_put "$explorer" Desktop "$desktop" && reg_put "$desktops" "$desktop" 1600x1200 ||
  die "cannot name the virtual desktop in the prefix's registry (see $log)"

# Output goes to files: the wineserver that this starts inherits them and would hold a pipe
# open until it ends.
wine "$driver_cli" "$program" "$exe" \
  --ready "$work/ready" --close "$work/close" \
  >"$work/stdout" 2>"$work/stderr" </dev/null &
driver=$!

# A first run in a new prefix sets the prefix up first, which takes a while.
for _ in $(seq 1 1800); do
  [ -f "$work/ready" ] && break
  kill -0 "$driver" 2>/dev/null || break
  sleep 0.1
done
if [ -f "$work/ready" ]; then
  if import -display "$DISPLAY" -window root "$shot" 2>>"$log"; then
    echo "run: screenshot saved to $shot" >&2
  else
    echo "run: no screenshot (see $log)" >&2
  fi
fi
touch "$work/close"

status=0
wait "$driver" || status=$?
cat "$work/stdout"
grep -v '^$' "$work/stderr" >&2 || true
cat "$work/stderr" >>"$log"
[ "$status" = 0 ] || exit "$status"

# A run that shows nothing has not worked, whatever the program's exit code says.
case "$program" in
  brakkon) shown=$(grep -c . "$work/stdout" || true) ;;
  velmora) shown=$(sed '1,/^--- after ---$/d' "$work/stdout" | grep -c . || true) ;;
esac
if [ "$shown" = 0 ]; then
  echo "run: the program's box showed no line" >&2
  exit 1
fi
[ -f "$shot" ] || { echo "run: no screenshot was taken" >&2; exit 1; }
colours=$(identify -format '%k' "$shot" 2>>"$log") || colours=0
if [ "$colours" -le 1 ]; then
  echo "run: the screenshot is blank (one colour): the window was not on the screen" >&2
  exit 1
fi
echo "run: $shown lines shown" >&2
