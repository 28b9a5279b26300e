# shellcheck shell=bash
# Sourced by the scripts that run Wine: the one place that makes a Wine prefix, starts and
# stops a private Xvfb display, and stops a prefix's own wineserver. The Wine functions act
# on the exported WINEPREFIX; each writes what Wine and Xvfb say to the log file it is given
# and returns non-zero on failure, leaving the message to its caller (a missing Xvfb shows
# in the log).
#
# Every process started here gets </dev/null, the log as its output, and 9>&-. A wineserver
# or an Xvfb outlives the command that starts it: holding a caller's pipe, it would keep the
# reader waiting until it ends, and holding wine-run.sh's lock (descriptor 9), every other
# run of that state folder.

# No Mono or Gecko: without a network their installers would only ask and wait, at wineboot
# and whenever a newer Wine updates a prefix it starts in.
wine_no_addons='mscoree=;mshtml='

# Makes a new prefix at WINEPREFIX, which must not exist yet, and waits until its files are
# written: the registry reaches them only when the server ends, so a prefix can be copied
# only after that. With "unmanaged", Wine leaves its windows to no window manager.
wine_make_prefix() {
  local log=$1 unmanaged=${2:-}
  WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-$wine_no_addons} \
    wineboot -i >>"$log" 2>&1 </dev/null 9>&- || return 1
  if [ "$unmanaged" = unmanaged ]; then
    # Without a window manager Wine waits 2 s whenever a managed window goes away.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >>"$log" 2>&1 </dev/null 9>&-
  fi
  # This Wine does not look in its own font folder, so "Tahoma" and "Courier" (and Marlett,
  # the caption buttons' font) would fall back to other faces; the prefix gets copies, as a
  # Windows system has them.
  cp /usr/share/wine/fonts/tahoma*.ttf /usr/share/wine/fonts/cour* /usr/share/wine/fonts/marlett.ttf \
    "$WINEPREFIX/drive_c/windows/Fonts/" 2>>"$log" || echo "${0##*/}: fonts-wine is missing" >&2
  wineserver -w >>"$log" 2>&1 </dev/null 9>&-
  return 0
}

# Makes WINEPREFIX, which must not exist yet, a copy of the prefix TEMPLATE, whose server
# has ended. A prefix holds over a gigabyte of system programs that Wine only reads: those
# are shared with the template as hard links, everything else (the registry, the ini files,
# which Wine rewrites in place) is copied.
wine_copy_prefix() {
  local template=$1 log=$2
  if cp -a --link "$template" "$WINEPREFIX" 2>>"$log"; then
    find "$WINEPREFIX" -type f -links +1 ! -path '*/drive_c/windows/system32/*' \
      ! -path '*/drive_c/windows/syswow64/*' ! -path '*/drive_c/windows/winsxs/*' \
      -exec sh -c 'for f; do cp -p "$f" "$f.copy" && mv -f "$f.copy" "$f" || exit 1; done' sh {} +
  else
    rm -rf "$WINEPREFIX"
    cp -a "$template" "$WINEPREFIX" 2>>"$log"
  fi
}

# Whether a wineserver runs for WINEPREFIX: it listens on a socket named after the prefix
# folder's device and inode.
wine_server_running() {
  [ -d "$WINEPREFIX" ] || return 1
  local id socket
  id=$(printf 'server-%x-%x' "$(stat -c %d "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")
  for socket in "${TMPDIR:-/tmp}"/wine-*/"$id"/socket /tmp/wine-*/"$id"/socket \
                "/tmp/.wine-$(id -u)/$id/socket"; do
    [ -S "$socket" ] && return 0
  done
  return 1
}

# Stops WINEPREFIX's own wineserver, and with it every Wine process of that prefix (the
# desktop process too, which stays bound to the display it first used), and waits for it.
wine_stop_server() {
  local log=$1
  wineserver -k >>"$log" 2>&1 </dev/null 9>&-
  wineserver -w >>"$log" 2>&1 </dev/null 9>&-
  return 0
}

# A private Xvfb, its process id and display name kept in the folder DIR (xvfb.pid and
# xvfb.display); started unless the one started there still runs. It runs in a session of
# its own, so that a signal to the group of the command that started it (a time-out, a
# Ctrl+C) leaves it to the runs that share it.
wine_display_alive() {
  [ -f "$1/xvfb.pid" ] && kill -0 "$(cat "$1/xvfb.pid")" 2>/dev/null
}

wine_start_display() {
  local dir=$1 log=$2 fifo=$1/displayfd number
  wine_display_alive "$dir" && return 0
  rm -f "$fifo"
  mkfifo "$fifo" || return 1
  setsid Xvfb -displayfd 3 -nolisten tcp -screen 0 1600x1200x24 3>"$fifo" \
    </dev/null >>"$log" 2>&1 9>&- &
  echo $! >"$dir/xvfb.pid"
  read -r -t 20 number <"$fifo" || number=""
  rm -f "$fifo"
  [ -n "$number" ] || return 1
  echo ":$number" >"$dir/xvfb.display"
}

wine_stop_display() {
  wine_display_alive "$1" && kill "$(cat "$1/xvfb.pid")" 2>/dev/null
  rm -f "$1/xvfb.pid" "$1/xvfb.display"
}
