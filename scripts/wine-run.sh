#!/usr/bin/env bash
# Runs a Windows program of the test suite under Wine, in a private, throwaway prefix that
# lives in a state folder of the build tree, never in the user's own prefix.
#
#   wine-run.sh --state DIR --template       make a prefix to copy from, then stop its server
#   wine-run.sh --state DIR --start          new prefix, its wineserver and its display
#   wine-run.sh --state DIR --stop           stop this prefix's wineserver and our Xvfb
#   wine-run.sh --state DIR PROGRAM [ARGS]   run PROGRAM there; exit with its exit code
#
# WINE_RUN_LANE=NAME uses DIR/NAME instead of DIR, so that tests of one binary can run on
# different servers. A new prefix is a copy of a prefix made by --template: the one that
# WINE_RUN_TEMPLATE names, else DIR/template/prefix when there is one (a second or so);
# without either it is made by wineboot (10-20 s).
#
# Between --start and --stop the prefix, its wineserver and the display are shared by every
# run. A run without --start sets up what it needs and takes it down again afterwards.
set -u
. "$(dirname "$0")/wine-lib.sh"

die() { echo "wine-run: $*" >&2; exit 2; }

[ "${1:-}" = "--state" ] && [ -n "${2:-}" ] || die "usage: wine-run.sh --state DIR (--template|--start|--stop|PROGRAM [ARGS])"
state=$2
template=${WINE_RUN_TEMPLATE:-$state/template/prefix}
[ -n "${WINE_RUN_LANE:-}" ] && state=$state/$WINE_RUN_LANE
state=$(mkdir -p "$state" && cd "$state" && pwd) || die "cannot use state folder $state"
shift 2

export WINEPREFIX="$state/prefix"
export WINEARCH=win64
export WINEDEBUG=${WINE_RUN_DEBUG:--all}
# Also for a prefix kept from an earlier run, which a newer Wine updates at its first start.
export WINEDLLOVERRIDES=$wine_no_addons
unset WINELOADER WINESERVER

log="$state/wine.log"
session="$state/session"

# WINE_RUN_TRACE=1 writes the time of each step to DIR/trace.log, to show where a slow run
# waits: for the lock, for the server, for the program.
trace() {
  [ "${WINE_RUN_TRACE:-0}" = 1 ] && echo "$(date +%T.%N | cut -c1-12) $$ $*" >>"$state/trace.log"
  return 0
}

command -v wine >/dev/null || die "wine is not installed (run scripts/install-deps.sh)"

# Every process started from here gets 9>&- so that none of them (the wineserver above all)
# inherits the lock and holds it for its whole life.
exec 9>"$state/lock"
lock() { trace lock wait; flock 9; trace lock held; }
unlock() { flock -u 9; }

# Picks the display: the caller's, or a private Xvfb (always with WINE_RUN_PRIVATE_DISPLAY=1,
# as servers that run side by side must not share one keyboard focus). Wine's desktop
# process stays bound to the display it first used, so the wineserver is stopped whenever
# the display changes.
choose_display() {
  local wanted
  if [ -n "${DISPLAY:-}" ] && [ "${WINE_RUN_PRIVATE_DISPLAY:-0}" != 1 ]; then
    wanted=$DISPLAY
  else
    wine_start_display "$state" "$state/xvfb.log" || die "Xvfb did not start (see $state/xvfb.log)"
    wanted=$(cat "$state/xvfb.display")
  fi
  if [ "$(cat "$state/server.display" 2>/dev/null)" != "$wanted" ]; then
    wine_stop_server "$log"
    echo "$wanted" >"$state/server.display"
  fi
  export DISPLAY=$wanted
}

# A prefix as the tests need it: made by wineboot, unmanaged, with Wine's own fonts.
make_prefix() {
  rm -rf "$WINEPREFIX"
  trace wineboot
  wine_make_prefix "$log" unmanaged || die "wineboot failed (see $log)"
}

# The wineserver and the first Wine processes keep the standard handles they were started
# with; they are started here with a log file, so that callers reading a program's output
# through a pipe are not held until the server exits.
ensure_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    if [ -f "$template/system.reg" ] && [ "$template" != "$WINEPREFIX" ]; then
      trace copy "$template"
      rm -rf "$WINEPREFIX"
      wine_copy_prefix "$template" "$log" || die "cannot copy the prefix $template"
      trace copied
    else
      make_prefix
    fi
  fi
  # "wineserver -p" fails when a server already runs. Only a new server needs its
  # services started, here, with the log as their output.
  trace wineserver -p
  if wineserver -p >>"$log" 2>&1 </dev/null 9>&-; then
    trace wine cmd /c exit
    wine cmd /c exit >>"$log" 2>&1 </dev/null 9>&-
  fi
  trace prefix ready
}

stop_all() {
  wine_stop_server "$log"
  rm -f "$state/server.display"
  wine_stop_display "$state"
}

case "${1:-}" in
  --template)
    if [ -n "${WINE_RUN_TEMPLATE:-}" ] && [ -f "$WINE_RUN_TEMPLATE/system.reg" ]; then
      echo "wine-run: copies are made of $WINE_RUN_TEMPLATE"
      exit 0
    fi
    # Its own display, taken down again with the server: a copy starts with no server.
    lock
    stop_all
    WINE_RUN_PRIVATE_DISPLAY=1 choose_display
    make_prefix
    stop_all
    echo "wine-run: prefix to copy ready at $WINEPREFIX"
    exit 0
    ;;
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

# The program's output goes to files, shown when it ends: a Wine process that the program
# starts (the desktop process, when the program is the first to make a window since the
# desktop last closed) inherits its standard handles and may live on for minutes, and a
# caller reading a pipe, such as ctest, would wait for it until then.
out=$state/out.$$
err=$state/err.$$
died=$state/signal.$$
run_program() {
  rm -f "$died"
  trace start "$@"
  # perl tells the program's exit code from a death of Wine's own loader by a signal (and,
  # with PERL_BADLANG=0, says nothing of a locale that is not installed, such as ja_JP).
  PERL_BADLANG=0 perl -e 'my $r = system { $ARGV[1] } @ARGV[1 .. $#ARGV]; exit 127 if $r == -1;
    if ($r & 127) { open(my $f, ">", $ARGV[0]); print $f ($r & 127); exit 1; } exit($r >> 8);' \
    "$died" wine "$@" >"$out" 2>"$err" 9>&-
  status=$?
  trace exit $status "$(cat "$died" 2>/dev/null)"
}
# Wine's own failures, which are no result of the program: the 32-bit loader can die of a
# segmentation fault in its own exit, after the program's last line (seen in a 32-bit test
# run on two busy cores); and Wine's launcher can fail to start the program at all, and
# then says so before anything of the program ("ShellExecuteEx failed: Internal error",
# seen among tests of one binary starting side by side). The message is in the locale's
# language, so only the function's name, which is never translated, tells it.
wine_failed() {
  if [ -s "$died" ]; then
    echo "Wine's loader died of signal $(cat "$died")"
  elif [ "$status" != 0 ] && head -n 3 "$out" "$err" | grep -q 'ShellExecuteEx'; then
    echo "Wine could not start the program"
  else
    return 1
  fi
}
run_program "$@"
if failure=$(wine_failed); then
  # Run it once more. What the failed start printed goes to the error output, so that the
  # standard output holds only the program's own run (callers read figures from it).
  cat "$out" "$err" >&2
  echo "wine-run: $failure; running $1 once more" >&2
  run_program "$@"
  failure=$(wine_failed) && echo "wine-run: $failure again" >&2
fi
cat "$out"
cat "$err" >&2
rm -f "$out" "$err" "$died"

if [ "$own_session" = 1 ]; then
  lock
  left=$(( $(cat "$users" 2>/dev/null || echo 1) - 1 ))
  echo "$left" >"$users"
  [ "$left" -le 0 ] && [ ! -f "$session" ] && stop_all
fi
exit $status
