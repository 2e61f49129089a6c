#!/bin/sh
# The game's whole window, its frame included, lies on the screen under a
# real window manager on a private X server: at the first start, after a
# restart, and with a size kept from a larger screen. And a state the
# player gives it as soon as it shows (maximized; full screen by F11 while
# the first puzzle is read out) stays once it has come up. Exit 77
# (skipped) when a tool for it is missing (a failure under CI).
# Usage: whole-under-window-manager.sh openbox|xfwm4 WIDTHxHEIGHT MIXORA1 XPROBE
set -eu
if [ "${1:-}" != "--inside" ]; then
  . "$(dirname "$0")/../missing-tool.sh"
  for tool in Xvfb xauth mcookie "$1" xwininfo xprop xdotool dbus-run-session; do
    command -v "$tool" >/dev/null 2>&1 || missing_tool "$tool"
  done
  size=$2
  # On a session bus of its own: xfwm4 reads its settings over one.
  exec "$(dirname "$0")/../with-xvfb.sh" "-screen 0 ${size}x24 -nolisten tcp" \
    dbus-run-session -- sh "$0" --inside "$@"
fi
wm=$2
screen_w=${3%x*}
screen_h=${3#*x}
game=$(readlink -f "$4")
probe=$(readlink -f "$5")
work=$(mktemp -d)
wm_pid=
trap '[ -z "$wm_pid" ] || kill "$wm_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/home/.config/mixora" "$work/run"
chmod 700 "$work/run"
printf 'cat\ndog\nsun\nfish\nfrog\nplane\ntiger\nrabbit\nturtle\n' > "$work/mixora.txt"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_STATE_HOME="$work/home/.local/state"
export XDG_RUNTIME_DIR="$work/run" SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb
case $wm in
  xfwm4) xfwm4 --compositor=off >"$work/wm.log" 2>&1 & ;;
  # openbox touches "ready" once it has started: a window mapped before that
  # may be one it never manages.
  *) "$wm" --startup "touch $work/ready" >"$work/wm.log" 2>&1 & ;;
esac
wm_pid=$!
[ "$wm" = openbox ] || : >"$work/ready"
# Until the window manager has taken the screen (a minute at most).
tries=0
until [ -e "$work/ready" ] && xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  tries=$((tries + 1))
  if [ $tries -gt 1200 ]; then echo "$wm did not start"; cat "$work/wm.log"; exit 1; fi
  sleep 0.05
done

# The frame's rectangle: "x y width height", once the window manager has
# framed the window and its place has stayed the same for a quarter second
# (a minute at most, for a busy machine).
frame_of() {
  last= still=0 tries=0
  while [ $still -lt 5 ]; do
    tries=$((tries + 1))
    if [ $tries -gt 1200 ]; then echo "never still: $last" >&2; return 1; fi
    sleep 0.05
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
    [ -n "$extents" ] || continue
    info=$(xwininfo -id "$1")
    x=$(echo "$info" | sed -n 's/.*Absolute upper-left X: *//p')
    y=$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *//p')
    w=$(echo "$info" | sed -n 's/.*Width: *//p')
    h=$(echo "$info" | sed -n 's/.*Height: *//p')
    left=$(echo "$extents" | cut -d, -f1); right=$(echo "$extents" | cut -d, -f2)
    top=$(echo "$extents" | cut -d, -f3); bottom=$(echo "$extents" | cut -d, -f4)
    now="$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
    if [ "$now" = "$last" ]; then still=$((still + 1)); else still=0; fi
    last=$now
  done
  echo "$last"
}

failures=0
for start in first restart kept; do
  if [ $start = kept ]; then
    # A size the player left on a screen larger than this one.
    mkdir -p "$XDG_STATE_HOME/mixora"
    printf "Kid's Mixora window state 1\nshown normal\nsize 3000x1600\n" > "$XDG_STATE_HOME/mixora/window"
  fi
  printf '[Mixora]\nSound=0\nVerbal=0\nMath=1\n' > "$XDG_CONFIG_HOME/mixora/Mixora.INI"
  (cd "$work" && exec "$game" >/dev/null 2>&1) &
  pid=$!
  window=$("$probe" find "Kid's Mixoras")
  if ! rect=$(frame_of "$window"); then
    failures=$((failures + 1))
    kill "$pid" 2>/dev/null || true
    continue
  fi
  # shellcheck disable=SC2086
  set -- $rect
  echo "$wm at ${screen_w}x${screen_h}, $start start: frame $3x$4 at $1,$2"
  if [ "$1" -lt 0 ] || [ "$2" -lt 0 ] || [ $(($1 + $3)) -gt "$screen_w" ] || [ $(($2 + $4)) -gt "$screen_h" ]; then
    echo "  not whole on the screen"
    failures=$((failures + 1))
  fi
  "$probe" close "$window" >/dev/null
  wait "$pid" || true
done

# Shown (mapped) and framed by the window manager.
framed() {
  xwininfo -id "$1" 2>/dev/null | grep -q IsViewable &&
    xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# The window's first seconds on the screen (its coming up), in which the game
# puts back a place or size the window manager gives it of its own accord.
coming_up_ms=3000
for act in maximize F11; do
  rm -f "$XDG_STATE_HOME/mixora/window"
  printf '[Mixora]\nSound=1\nVerbal=1\nMath=0\n' > "$XDG_CONFIG_HOME/mixora/Mixora.INI"
  (cd "$work" && exec "$game" >/dev/null 2>&1) &
  pid=$!
  window=$("$probe" find "Kid's Mixoras")
  tries=0
  until framed "$window"; do
    tries=$((tries + 1))
    if [ $tries -gt 1200 ]; then echo "never framed"; failures=$((failures + 1)); break; fi
    sleep 0.05
  done
  shown=$(now_ms)
  case $act in
    maximize) "$probe" maximize "$window"; wanted="_NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ" ;;
    F11) xdotool windowfocus --sync "$window" key F11; wanted=_NET_WM_STATE_FULLSCREEN ;;
  esac
  acted=$(($(now_ms) - shown))
  # Once the window has come up, and its frame has stayed still.
  while [ $(($(now_ms) - shown)) -le $((coming_up_ms + 500)) ]; do sleep 0.05; done
  rect=$(frame_of "$window") || rect=
  state=$(xprop -id "$window" _NET_WM_STATE)
  echo "$wm at ${screen_w}x${screen_h}, $act ${acted} ms after it showed: frame $rect; $state"
  for atom in $wanted; do
    case "$state" in
      *"$atom"*) ;;
      *) echo "  not $atom any more"; failures=$((failures + 1)) ;;
    esac
  done
  "$probe" close "$window" >/dev/null
  wait "$pid" || true
done
[ "$failures" -eq 0 ]
