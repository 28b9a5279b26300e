#!/usr/bin/env bash
# Runs a Windows program of the test suite under Wine, in a private, throwaway prefix that
# lives in a state folder of the build tree, never in the user's own prefix.
#
#   wine-run.sh --state DIR --start          new prefix (and Xvfb when there is no display)
#   wine-run.sh --state DIR --stop           stop this prefix's wineserver and our Xvfb
#   wine-run.sh --state DIR PROGRAM [ARGS]   run PROGRAM there; exit with its exit code
#
# Between --start and --stop the prefix, its wineserver and the display are shared by every
# run. A run without --start sets up what it needs and takes it down again afterwards.
set -u

die() { echo "wine-run: $*" >&2; exit 2; }

[ "${1:-}" = "--state" ] && [ -n "${2:-}" ] || die "usage: wine-run.sh --state DIR (--start|--stop|PROGRAM [ARGS])"
state=$(mkdir -p "$2" && cd "$2" && pwd) || die "cannot use state folder $2"
shift 2

export WINEPREFIX="$state/prefix"
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono or Gecko: without a network their installers would only ask and wait.
export WINEDLLOVERRIDES="mscoree=;mshtml="
unset WINELOADER WINESERVER

log="$state/wine.log"
session="$state/session"

command -v wine >/dev/null || die "wine is not installed (run scripts/install-deps.sh)"

# Every process started from here gets 9>&- so that none of them (the wineserver above all)
# inherits the lock and holds it for its whole life.
exec 9>"$state/lock"
lock() { flock 9; }
unlock() { flock -u 9; }

xvfb_alive() {
  [ -f "$state/xvfb.pid" ] && kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null
}

stop_wineserver() {
  wineserver -k >>"$log" 2>&1 </dev/null 9>&-
  wineserver -w >>"$log" 2>&1 </dev/null 9>&-
}

# Picks the display: the caller's, or a private Xvfb. Wine's desktop process stays bound to
# the display it first used, so the wineserver is stopped whenever the display changes.
choose_display() {
  local wanted
  if [ -n "${DISPLAY:-}" ] && [ "${WINE_RUN_PRIVATE_DISPLAY:-0}" != 1 ]; then
    wanted=$DISPLAY
  else
    if ! xvfb_alive; then
      command -v Xvfb >/dev/null || die "Xvfb is not installed (run scripts/install-deps.sh)"
      local fifo="$state/displayfd"
      rm -f "$fifo"
      mkfifo "$fifo"
      setsid Xvfb -displayfd 3 -nolisten tcp -screen 0 1600x1200x24 3>"$fifo" \
        </dev/null >>"$state/xvfb.log" 2>&1 9>&- &
      echo $! >"$state/xvfb.pid"
      local number
      read -r -t 20 number <"$fifo" || die "Xvfb did not start (see $state/xvfb.log)"
      rm -f "$fifo"
      echo ":$number" >"$state/xvfb.display"
    fi
    wanted=$(cat "$state/xvfb.display")
  fi
  if [ "$(cat "$state/server.display" 2>/dev/null)" != "$wanted" ]; then
    stop_wineserver
    echo "$wanted" >"$state/server.display"
  fi
  export DISPLAY=$wanted
}

# The wineserver and the first Wine processes keep the standard handles they were started
# with; they are started here with a log file, so that callers reading a program's output
# through a pipe are not held until the server exits.
ensure_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    rm -rf "$WINEPREFIX"
    wineserver -p >>"$log" 2>&1 </dev/null 9>&-
    wineboot -i >>"$log" 2>&1 </dev/null 9>&- || die "wineboot failed (see $log)"
    # Without a window manager Wine waits 2 s whenever a managed window goes away.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >>"$log" 2>&1 </dev/null 9>&-
    # This Wine does not look in its own font folder, so "Tahoma" and "Courier" would fall
    # back to another face; the test prefix gets copies, as a Windows system has them.
    cp /usr/share/wine/fonts/tahoma*.ttf /usr/share/wine/fonts/cour* /usr/share/wine/fonts/marlett.ttf \
      "$WINEPREFIX/drive_c/windows/Fonts/" 2>>"$log" || echo "wine-run: fonts-wine is missing" >&2
    wineserver -w >>"$log" 2>&1 </dev/null 9>&-
  fi
  # "wineserver -p" fails when a server already runs. Only a new server needs its
  # services started, here, with the log as their output.
  if wineserver -p >>"$log" 2>&1 </dev/null 9>&-; then
    wine cmd /c exit >>"$log" 2>&1 </dev/null 9>&-
  fi
}

stop_all() {
  stop_wineserver
  rm -f "$state/server.display"
  if xvfb_alive; then
    kill "$(cat "$state/xvfb.pid")" 2>/dev/null
  fi
  rm -f "$state/xvfb.pid" "$state/xvfb.display"
}

case "${1:-}" in
  --start)
    lock
    stop_all
    rm -rf "$WINEPREFIX"
    choose_display
    ensure_prefix
    touch "$session"
    echo "wine-run: prefix ready at $WINEPREFIX on display $DISPLAY"
    exit 0
    ;;
  --stop)
    lock
    stop_all
    rm -f "$session"
    exit 0
    ;;
  "")
    die "no program given"
    ;;
esac

# Runs outside a --start session count themselves, so that the last one to end takes the
# wineserver and the display down.
users="$state/users"
lock
choose_display
ensure_prefix
own_session=0
if [ ! -f "$session" ]; then
  own_session=1
  echo $(( $(cat "$users" 2>/dev/null || echo 0) + 1 )) >"$users"
fi
unlock

wine "$@" 9>&-
status=$?

if [ "$own_session" = 1 ]; then
  lock
  left=$(( $(cat "$users" 2>/dev/null || echo 1) - 1 ))
  echo "$left" >"$users"
  [ "$left" -le 0 ] && [ ! -f "$session" ] && stop_all
fi
exit $status
