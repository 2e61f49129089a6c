#!/usr/bin/env bash
# Start-up benchmark of the progress window beside the game's own start, on
# Xvfb (offscreen too):
#   - time from process start to the game's first puzzle on screen, and to
#     the progress window on screen with its figures in, on a history of a
#     year of daily play (50,000 answers) and of 1,000,000 answers, median of
#     N runs, run by turns; the median ratio of each progress window's time
#     over the game's of the same turn;
#   - with 1,000,000 answers, the time the open window takes to show each
#     range (all, eight weeks, last week) and each kind alone.
# Usage: bench/progress_startup_bench.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$(cd "${1:?usage: progress_startup_bench.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-11}
src=$(cd "$(dirname "$0")/.." && pwd)
self=$src/bench/$(basename "$0")
game=$build/bench/startup_probe
[ -x "$game" ] || game=$build/platform/qt/startup_probe
progress=$(dirname "$game")/progress_probe
fill=$(find "$build" -name mixora-history-fill -type f -perm -u+x | head -n 1)
for f in "$game" "$progress" "$fill"; do
  [ -x "$f" ] || { echo "missing $f: build startup_probe, progress_probe and mixora-history-fill" >&2; exit 2; }
done

if [ -z "${MIXORA_BENCH_WORK:-}" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/home" "$work/play" "$work/run" "$work/year/mixora" "$work/million/mixora"
  chmod 700 "$work" "$work/run"
  cp "$src/data/mixora.txt" "$src/data/readme.txt" "$work/play/"
  echo "filling the histories..."
  "$fill" --answers 50000 --days 365 "$work/year/mixora/history.sqlite" >/dev/null
  "$fill" --answers 1000000 --days 3650 "$work/million/mixora/history.sqlite" >/dev/null
  export MIXORA_BENCH_WORK=$work
fi
work=$MIXORA_BENCH_WORK
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/run XDG_STATE_HOME=$work/home/.state
cd "$work/play"

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

# Milliseconds from just before exec to "shown".
one() {
  local t0 out
  t0=$EPOCHREALTIME
  out=$("$@" 2>/dev/null)
  awk -v t0="$t0" -v out="$out" 'BEGIN { split(out, f, " "); printf "%.1f\n", (f[2] / 1e6) - (t0 * 1000) }'
}
year() { XDG_DATA_HOME=$work/year one "$progress"; }
million() { XDG_DATA_HOME=$work/million one "$progress"; }

platform() {
  echo "$1:"
  one "$game" >/dev/null; year >/dev/null; million >/dev/null  # warm the caches once
  local results
  results=$(for _ in $(seq "$runs"); do echo "$(one "$game") $(year) $(million)"; done)
  local g y m ry rm
  g=$(cut -d' ' -f1 <<<"$results" | median)
  y=$(cut -d' ' -f2 <<<"$results" | median)
  m=$(cut -d' ' -f3 <<<"$results" | median)
  ry=$(awk '{print $2 / $1}' <<<"$results" | median)
  rm=$(awk '{print $3 / $1}' <<<"$results" | median)
  printf "  %-28s %7.1f ms  (median of %d)\n" "game, first puzzle" "$g" "$runs"
  printf "  %-28s %7.1f ms  %.2fx the game\n" "progress, 50,000 answers" "$y" "$ry"
  printf "  %-28s %7.1f ms  %.2fx the game\n" "progress, 1,000,000 answers" "$m" "$rm"
  local s
  s=$(XDG_DATA_HOME=$work/million "$progress" --switch 2>/dev/null)
  read -r _ all eight week words sums <<<"$s"
  printf "  1,000,000 answers, shown anew: all %s ms, 8 weeks %s ms, last week %s ms, words %s ms, sums %s ms\n" \
    "$all" "$eight" "$week" "$words" "$sums"
}

if [ "${MIXORA_BENCH_INNER:-}" = xcb ]; then
  QT_QPA_PLATFORM=xcb platform "Xvfb"
  exit 0
fi
QT_QPA_PLATFORM=offscreen platform "offscreen"
if command -v xvfb-run >/dev/null; then
  MIXORA_BENCH_INNER=xcb xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$self" "$build" "$runs"
else
  echo "Xvfb: skipped (xvfb-run is not installed)"
fi
