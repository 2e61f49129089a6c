#!/bin/sh
# The game centres itself on every start under a real window manager
# (openbox on a private X server): five starts, each checked by its frame's
# place on the screen; then one start whose window is given another size
# while it comes up, and gets its own back. Exit 77 (skipped) when a tool
# for it is missing (a failure under CI).
# Usage: centring-under-openbox.sh MIXORA1 XPROBE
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
work=$(mktemp -d)
trap 'kill "$wm" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/home/.config/mixora" "$work/run"
chmod 700 "$work/run"
printf 'cat\ndog\nsun\nfish\nfrog\nplane\ntiger\nrabbit\nturtle\n' > "$work/mixora.txt"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_STATE_HOME="$work/home/.local/state" XDG_RUNTIME_DIR="$work/run" SDL_AUDIODRIVER=dummy
export QT_QPA_PLATFORM=xcb
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
failures=0
for start in 1 2 3 4 5; do
  printf '[Mixora]\nSound=0\nVerbal=0\nMath=0\n' > "$work/home/.config/mixora/Mixora.INI"
  (cd "$work" && exec "$game" >/dev/null 2>&1) &
  pid=$!
  window=$("$probe" find "Kid's Mixoras")
  # Let the window manager place it and the program move it.
  sleep 1.5
  info=$(xwininfo -id "$window")
  x=$(echo "$info" | sed -n 's/.*Absolute upper-left X: *//p')
  y=$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *//p')
  w=$(echo "$info" | sed -n 's/.*Width: *//p')
  h=$(echo "$info" | sed -n 's/.*Height: *//p')
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
  left=$(echo "$extents" | cut -d, -f1); right=$(echo "$extents" | cut -d, -f2)
  top=$(echo "$extents" | cut -d, -f3); bottom=$(echo "$extents" | cut -d, -f4)
  fx=$((x - left)); fy=$((y - top)); fw=$((w + left + right)); fh=$((h + top + bottom))
  ex=$(( (1280 - fw) / 2 )); ey=$(( (1024 - fh) / 2 ))
  dx=$((fx - ex)); dy=$((fy - ey))
  echo "start $start: frame ${fw}x${fh} at $fx,$fy; centred is $ex,$ey"
  if [ "${dx#-}" -gt 2 ] || [ "${dy#-}" -gt 2 ]; then failures=$((failures + 1)); fi
  "$probe" close "$window" >/dev/null || true
  sleep 0.5
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
done
# A window manager that gives the window another size while it comes up
# (as one placing it late gives it its first): the game's own size comes back.
printf '[Mixora]\nSound=0\nVerbal=0\nMath=0\n' > "$work/home/.config/mixora/Mixora.INI"
(cd "$work" && exec "$game" >/dev/null 2>&1) &
pid=$!
window=$("$probe" find "Kid's Mixoras")
sleep 0.5
wanted=$(xwininfo -id "$window" | sed -n 's/.*Width: *//p')x$(xwininfo -id "$window" | sed -n 's/.*Height: *//p')
xdotool windowsize "$window" 100 100
sleep 1.5
now=$(xwininfo -id "$window" | sed -n 's/.*Width: *//p')x$(xwininfo -id "$window" | sed -n 's/.*Height: *//p')
echo "resized to 100x100 while coming up: $now, its own size $wanted"
if [ "$now" != "$wanted" ]; then failures=$((failures + 1)); fi
"$probe" close "$window" >/dev/null || true
sleep 0.5
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
kill "$wm" 2>/dev/null || true
wait "$wm" 2>/dev/null || true
[ "$failures" -eq 0 ]
