#!/bin/sh
# play-builds-only-the-game.sh SOURCE WORK: runs the play command on a fresh
# copy of the committed sources, with no display to open, and checks that
# it built the game with its sound and print modules and started it, and built no
# test and no benchmark, nor looked for their libraries.
# Exit 77 (skipped) when SOURCE is not a git checkout.
set -eu
source=$1
work=$2
if ! git -C "$source" rev-parse --verify -q HEAD >/dev/null 2>&1; then
  echo "skipped: $source is not a git checkout" >&2
  exit 77
fi
rm -rf "$work"
mkdir -p "$work/copy"
git -C "$source" archive HEAD | tar -x -C "$work/copy"
cd "$work/copy"
# No display: the game says so and ends once it has been built and started.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work/run" HOME="$work/home" \
  ./mixora.sh play >"$work/play.log" 2>&1 || status=$?
tail -n 5 "$work/play.log"
[ -x build/Mixora1 ] || { echo "FAILED: the play command built no build/Mixora1" >&2; exit 1; }
[ -f build/mixora_sound_sdl.so ] || { echo "FAILED: the play command built no sound module beside the game" >&2; exit 1; }
[ -f build/mixora_print_qt.so ] || { echo "FAILED: the play command built no print module beside the game" >&2; exit 1; }
grep -q "Mixora1: cannot open a window" "$work/play.log" ||
  { echo "FAILED: the play command did not start the game (exit $status)" >&2; exit 1; }
built=$(find build -type f \( -name '*_tests' -o -name '*_bench' -o -name 'mixora-drive' \) | sort)
if [ -n "$built" ]; then
  echo "FAILED: the play command also built:" >&2
  echo "$built" >&2
  exit 1
fi
# Configured without looking for GoogleTest or Google Benchmark, which a
# player does not need.
looked=$(grep -E '^(GTest_DIR|GTEST_[A-Z_]*|benchmark_DIR):' build/CMakeCache.txt || true)
if [ -n "$looked" ]; then
  echo "FAILED: the play command's configure looked for the tests' or benchmarks' libraries:" >&2
  echo "$looked" >&2
  exit 1
fi
echo "ok: only the game was built"
