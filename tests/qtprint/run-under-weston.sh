#!/bin/sh
# Runs a test program as a client of a private, headless Wayland compositor
# (weston); exit 77 (skipped) when weston or Qt's Wayland plugin is missing
# (a failure under CI).
. "$(dirname "$0")/../missing-tool.sh"
command -v weston >/dev/null 2>&1 || missing_tool weston
ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 || missing_tool "Qt's Wayland plugin (qt6-wayland)"
runtime=$(mktemp -d "${TMPDIR:-/tmp}/mixora-wayland.XXXXXX") || exit 1
chmod 700 "$runtime"
socket=mixora-test
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket=$socket --idle-time=0 \
  >"$runtime/weston.log" 2>&1 &
weston=$!
cleanup() {
  kill "$weston" 2>/dev/null
  wait "$weston" 2>/dev/null
  rm -rf "$runtime"
}
trap cleanup EXIT
tries=0
while [ ! -S "$runtime/$socket" ]; do
  tries=$((tries + 1))
  if [ $tries -gt 300 ] || ! kill -0 "$weston" 2>/dev/null; then
    echo "weston did not start:" >&2
    cat "$runtime/weston.log" >&2
    exit 1
  fi
  sleep 0.1
done
XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland "$@"
status=$?
exit $status
