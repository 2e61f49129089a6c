#!/bin/sh
# The game centres itself on every start under a real window manager
# (openbox on a private X server): five starts, each checked by its frame's
# place on the screen (centre); or one start whose window is given another
# size while it comes up, and gets its own back (resize). Exit 77 (skipped)
# when a tool for it is missing (a failure under CI).
# Usage: centring-under-openbox.sh MIXORA1 XPROBE centre|resize
set -eu
if [ "${1:-}" != "--inside" ]; then
  . "$(dirname "$0")/../missing-tool.sh"
  for tool in Xvfb xauth mcookie openbox xwininfo xprop xdotool; do
    command -v "$tool" >/dev/null 2>&1 || missing_tool "$tool"
  done
  exec "$(dirname "$0")/../with-xvfb.sh" "-screen 0 1280x1024x24 -nolisten tcp" sh "$0" --inside "$@"
fi
game=$(readlink -f "$2")
probe=$(readlink -f "$3")
what=$4
work=$(mktemp -d)
trap 'kill "$wm" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/home/.config/mixora" "$work/run"
chmod 700 "$work/run"
printf 'cat\ndog\nsun\nfish\nfrog\nplane\ntiger\nrabbit\nturtle\n' > "$work/mixora.txt"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_STATE_HOME="$work/home/.local/state" XDG_RUNTIME_DIR="$work/run" SDL_AUDIODRIVER=dummy
export QT_QPA_PLATFORM=xcb
# It touches "ready" once it has started: a window mapped before that may be
# one it never manages.
openbox --startup "touch $work/ready" >/dev/null 2>&1 &
wm=$!
# Each wait is for what is looked for, with a deadline a busy machine meets:
# within TRIES tenths of a second.
wait_until() {  # wait_until TRIES COMMAND...
  tries=$1
  shift
  until "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}
wm_there() { [ -e "$work/ready" ] && xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_until 600 wm_there || { echo "the window manager did not take the screen" >&2; exit 1; }
# centred WINDOW: its frame (the window manager's extents around it) is in
# the middle of the screen, to 2 pixels; `where` says where it is.
centred() {
  info=$(xwininfo -id "$1")
  x=$(echo "$info" | sed -n 's/.*Absolute upper-left X: *//p')
  y=$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *//p')
  w=$(echo "$info" | sed -n 's/.*Width: *//p')
  h=$(echo "$info" | sed -n 's/.*Height: *//p')
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
  [ -n "$extents" ] || { where="no frame yet"; return 1; }
  left=$(echo "$extents" | cut -d, -f1); right=$(echo "$extents" | cut -d, -f2)
  top=$(echo "$extents" | cut -d, -f3); bottom=$(echo "$extents" | cut -d, -f4)
  fx=$((x - left)); fy=$((y - top)); fw=$((w + left + right)); fh=$((h + top + bottom))
  ex=$(( (1280 - fw) / 2 )); ey=$(( (1024 - fh) / 2 ))
  dx=$((fx - ex)); dy=$((fy - ey))
  where="frame ${fw}x${fh} at $fx,$fy; centred is $ex,$ey"
  [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ]
}
gone() { ! kill -0 "$1" 2>/dev/null; }
size_of() { echo "$(xwininfo -id "$1" | sed -n 's/.*Width: *//p')x$(xwininfo -id "$1" | sed -n 's/.*Height: *//p')"; }
failures=0
[ "$what" = centre ] || [ "$what" = resize ] || { echo "centre or resize, not \"$what\"" >&2; exit 2; }
[ "$what" = centre ] && for start in 1 2 3 4 5; do
  printf '[Mixora]\nSound=0\nVerbal=0\nMath=0\n' > "$work/home/.config/mixora/Mixora.INI"
  (cd "$work" && exec "$game" >/dev/null 2>&1) &
  pid=$!
  window=$("$probe" find "Kid's Mixoras")
  # Once the window manager has placed it and the program has moved it.
  if wait_until 300 centred "$window"; then
    echo "start $start: $where"
  else
    echo "start $start: not centred: $where"
    failures=$((failures + 1))
  fi
  "$probe" close "$window" >/dev/null || true
  wait_until 300 gone "$pid" || kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
done
# A window manager that gives the window another size while it comes up
# (as one placing it late gives it its first): the game's own size comes back.
if [ "$what" = resize ]; then
  printf '[Mixora]\nSound=0\nVerbal=0\nMath=0\n' > "$work/home/.config/mixora/Mixora.INI"
  (cd "$work" && exec "$game" >/dev/null 2>&1) &
  pid=$!
  window=$("$probe" find "Kid's Mixoras")
  wanted=$(size_of "$window")
  xdotool windowsize "$window" 100 100
  back() { [ "$(size_of "$window")" = "$wanted" ]; }
  # The window manager passes the request on in its own time: first the other
  # size (which the game may undo before it is seen), then its own again.
  wait_until 30 eval '! back' || true
  if wait_until 300 back; then
    echo "resized to 100x100 while coming up: back to its own size $wanted"
  else
    echo "resized to 100x100 while coming up: $(size_of "$window"), not its own size $wanted"
    failures=$((failures + 1))
  fi
  "$probe" close "$window" >/dev/null || true
  wait_until 300 gone "$pid" || kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
fi
kill "$wm" 2>/dev/null || true
wait "$wm" 2>/dev/null || true
[ "$failures" -eq 0 ]
