#!/usr/bin/env bash
# Start-up benchmark of the game's window, offscreen and on Xvfb:
#   - time from process start to the first puzzle on screen, median of N runs,
#     beside a bare Qt Widgets window of the game's size in a program linked
#     to Qt Widgets alone (the floor), run by turns with it, and the median
#     ratio of the two;
#   - a resize of the window with its repaint, the game's beside the bare
#     window's, and their ratio;
#   - peak resident memory up to that moment, and the shared libraries
#     mapped by then;
#   - CPU time used by the running game while idle, over 10 s, and its peak
#     resident memory by then.
# Usage: bench/startup_bench.sh BUILD_DIR [RUNS]   (MIXORA_BENCH_SCREEN: the X
# server's size, 1920x1080 unless given)
set -euo pipefail
build=$(cd "${1:?usage: startup_bench.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-15}
src=$(cd "$(dirname "$0")/.." && pwd)
self=$src/bench/$(basename "$0")
probe=$build/bench/startup_probe
[ -x "$probe" ] || probe=$build/platform/qt/startup_probe
empty=$(dirname "$probe")/startup_empty
game=$build/Mixora1
for f in "$probe" "$empty" "$game"; do
  [ -x "$f" ] || { echo "missing $f: build the startup_probe, startup_empty and Mixora1 targets" >&2; exit 2; }
done

# A fresh player: own home, settings and runtime folders; the shipped files.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/play" "$work/run"
chmod 700 "$work" "$work/run"
cp "$src/data/mixora.txt" "$src/data/readme.txt" "$work/play/"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/run
cd "$work/play"

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

# One run: milliseconds from just before exec to "shown", the peak RSS, the
# libraries mapped, the window's size, and its median resize with repaint
# and median step of a drag with repaint in microseconds.
one() {
  local t0 out
  t0=$EPOCHREALTIME
  out=$("$@" 2>/dev/null)
  awk -v t0="$t0" -v out="$out" 'BEGIN {
    split(out, f, " "); printf "%.1f %d %d %s %d %d\n", (f[2] / 1e6) - (t0 * 1000), f[4], f[6], f[8], f[10], f[12] }'
}

# The bare window of the game's size and the game run by turns, so that a
# machine that speeds up or slows down over the runs weighs on both alike;
# each ratio is the median of each turn's game figure over its bare
# window's. Goals: the first puzzle on screen within 1.1 times the bare
# window's time, a resize with its repaint within twice the bare window's.
pairs() {
  local results size shown resized
  export MIXORA_BENCH_RESIZES=21
  size=$(one "$probe" | cut -d' ' -f4)  # and warms the caches
  one "$empty" "$size" >/dev/null
  results=$(for _ in $(seq "$runs"); do echo "$(one "$empty" "$size") $(one "$probe")"; done)
  unset MIXORA_BENCH_RESIZES
  shown=$(awk '{print $7 / $1}' <<<"$results" | median)
  resized=$(awk '{print ($5 > 0) ? $11 / $5 : 0}' <<<"$results" | median)
  dragged=$(awk '{print ($6 > 0) ? $12 / $6 : 0}' <<<"$results" | median)
  line() {  # line LABEL FIRST_COLUMN [NOTE]
    printf "  %-20s %7.1f ms  %6.1f MB peak RSS  %3d libraries  (median of %d)%s\n" "$1" \
      "$(cut -d' ' -f"$2" <<<"$results" | median)" \
      "$(cut -d' ' -f"$(($2 + 1))" <<<"$results" | median | awk '{print $1 / 1024}')" \
      "$(cut -d' ' -f"$(($2 + 2))" <<<"$results" | median)" "$runs" "${3:-}"
  }
  echo "  window $size"
  line "bare window" 1
  line "first puzzle" 7 "$(awk -v r="$shown" 'BEGIN {printf "  %.2fx the bare window (goal 1.10x)", r}')"
  printf "  %-20s %7.2f ms\n" "bare window resize" "$(cut -d' ' -f5 <<<"$results" | median | awk '{print $1 / 1000}')"
  printf "  %-20s %7.2f ms  %.2fx the bare window (goal 2.00x)\n" "game resize" \
    "$(cut -d' ' -f11 <<<"$results" | median | awk '{print $1 / 1000}')" "$resized"
  printf "  %-20s %7.2f ms\n" "bare window drag" "$(cut -d' ' -f6 <<<"$results" | median | awk '{print $1 / 1000}')"
  printf "  %-20s %7.2f ms  %.2fx the bare window\n" "game drag" \
    "$(cut -d' ' -f12 <<<"$results" | median | awk '{print $1 / 1000}')" "$dragged"
}

idle() {  # CPU seconds over 10 s of a running, idle game
  local pid t1 t2 hwm
  "$game" 2>/dev/null & pid=$!
  # Past the first prompt and the five idle seconds after which the sound
  # device is closed again.
  sleep 8
  t1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep 10
  t2=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  printf "  idle 10 s      %7.2f s CPU   %6.1f MB peak RSS of the running game\n" \
    "$(awk -v a="$t1" -v b="$t2" -v hz="$(getconf CLK_TCK)" 'BEGIN {print (b - a) / hz}')" \
    "$(awk -v k="$hwm" 'BEGIN {print k / 1024}')"
}

platform() {
  echo "$1:"
  pairs
  rm -f "$XDG_CONFIG_HOME/mixora/Mixora.INI"
  idle
}

if [ "${MIXORA_BENCH_INNER:-}" = xcb ]; then
  QT_QPA_PLATFORM=xcb platform "Xvfb${DBUS_SESSION_BUS_ADDRESS:+, with a session bus}"
  exit 0
fi

QT_QPA_PLATFORM=offscreen platform "offscreen"
if command -v xvfb-run >/dev/null; then
  # -noreset: by default the server starts itself over each time its last
  # client leaves, and the next program's start waits for that (some 25 ms,
  # for the bare window and the game alike); a desktop's server never does.
  # A session bus of its own, as every desktop session has one: the toolkit
  # connects to it as it starts (for screen readers), in the bare window as
  # in the game. Without one it tries to start one at each start (a fork and
  # exec of dbus-launch), which no desktop pays.
  bus=()
  if command -v dbus-run-session >/dev/null; then bus=(dbus-run-session --); fi
  MIXORA_BENCH_INNER=xcb "${bus[@]}" xvfb-run -a -s "-screen 0 ${MIXORA_BENCH_SCREEN:-1920x1080}x24 -nolisten tcp -noreset" "$self" "$build" "$runs"
else
  echo "Xvfb: skipped (xvfb-run is not installed)"
fi
