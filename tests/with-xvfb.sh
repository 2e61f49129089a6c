#!/bin/sh
# with-xvfb.sh "SERVER ARGUMENTS" COMMAND...: runs COMMAND on a private X
# server (Xvfb) and exits with its status. The server picks a free display
# itself (-displayfd), so servers started at the same moment by suites or
# tests running side by side never take the same one, as guessing a free
# number from the lock files can.
set -eu
server_args=$1
shift
dir=$(mktemp -d "${TMPDIR:-/tmp}/mixora-xvfb.XXXXXX")
xvfb=
cleanup() {
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  [ -z "$xvfb" ] || wait "$xvfb" 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
cookie=$(mcookie)
: >"$dir/server"
: >"$dir/client"
# The server takes every cookie of its file whatever display it names; a
# client looks its cookie up by display, once the display is known.
xauth -q -f "$dir/server" add :0 . "$cookie"
: >"$dir/display"
# -noreset: an X server resets when its last client leaves, and for that
# moment refuses the next one; a test's programs come and go one after
# another (a helper that set a property and left, then the game), so on a
# busy machine the game's start could meet the reset and find no display.
# shellcheck disable=SC2086
Xvfb -displayfd 3 -noreset $server_args -auth "$dir/server" 3>"$dir/display" >"$dir/log" 2>&1 &
xvfb=$!
tries=0
until [ -s "$dir/display" ]; do
  if ! kill -0 "$xvfb" 2>/dev/null || [ $tries -ge 300 ]; then
    echo "with-xvfb.sh: the X server did not start:" >&2
    cat "$dir/log" >&2
    exit 1
  fi
  tries=$((tries + 1))
  sleep 0.1
done
display=:$(head -n 1 "$dir/display")
xauth -q -f "$dir/client" add "$display" . "$cookie"
status=0
DISPLAY=$display XAUTHORITY=$dir/client "$@" || status=$?
exit $status
