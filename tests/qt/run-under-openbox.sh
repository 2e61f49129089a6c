#!/bin/sh
# Runs a test program on a private X server of the given size under a real
# window manager (openbox); exit 77 (skipped) when a tool for it is missing
# (a failure under CI). With MIXORA_OPENBOX_PADDING set, the window
# manager's frame has that many pixels of padding around each window's
# client area (as a frame with a wide shadow takes).
# Usage: run-under-openbox.sh WIDTHxHEIGHT PROGRAM [ARGUMENTS...]
set -eu
if [ "${1:-}" != "--inside" ]; then
  . "$(dirname "$0")/../missing-tool.sh"
  for tool in Xvfb xauth mcookie openbox xprop; do
    command -v "$tool" >/dev/null 2>&1 || missing_tool "$tool"
  done
  size=$1
  shift
  exec "$(dirname "$0")/../with-xvfb.sh" "-screen 0 ${size}x24 -nolisten tcp" sh "$0" --inside "$@"
fi
shift
config=
themes=$(mktemp -d)
trap 'rm -rf "$themes"' EXIT
if [ -n "${MIXORA_OPENBOX_PADDING:-}" ]; then
  mkdir -p "$themes/themes/Wide/openbox-3"
  sed -e '/^window.client.padding/d' /usr/share/themes/Clearlooks/openbox-3/themerc > "$themes/themes/Wide/openbox-3/themerc"
  printf 'window.client.padding.width: %s\nwindow.client.padding.height: %s\n' \
    "$MIXORA_OPENBOX_PADDING" "$MIXORA_OPENBOX_PADDING" >> "$themes/themes/Wide/openbox-3/themerc"
  sed 's|<name>Clearlooks</name>|<name>Wide</name>|' /etc/xdg/openbox/rc.xml > "$themes/rc.xml"
  config="--config-file $themes/rc.xml"
fi
# It touches "ready" once it has started: a window mapped before that may be
# one it never manages.
XDG_DATA_HOME=$themes openbox $config --startup "touch $themes/ready" >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null || true; rm -rf "$themes"' EXIT
# Until the window manager has taken the screen (a minute at most: a busy
# machine is slow, but the test is for a screen with a window manager).
tries=0
until [ -e "$themes/ready" ] && xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  if ! kill -0 "$wm" 2>/dev/null || [ $tries -ge 600 ]; then
    echo "run-under-openbox.sh: the window manager did not take the screen" >&2
    exit 1
  fi
  tries=$((tries + 1))
  sleep 0.1
done
"$@"
