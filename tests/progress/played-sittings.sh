#!/bin/sh
# played-sittings.sh MIXORA1 MIXORAPROGRESS XPROBE WORK: plays the real game as a
# child does, on a private X server with real key events, in four sittings:
# three weeks ago, two weeks ago, last week (the clock set back by faketime)
# and today; in each a few words and then a few sums at Beginner, a child's
# guesses some right and most wrong, and a skip. Then opens the progress
# window and reads over AT-SPI, as a screen reader does, that its table
# shows those answers week by week and its lists the words and sums missed
# most, with the last wrong answer typed; then prints the progress report
# and the practice sheet through its print dialogs to PDF files and reads
# them back. The screenshot and the pages' pictures stay in WORK for a look.
# Exit 77 (skipped) when a tool is missing (a failure under CI).
set -eu
if [ "${1:-}" != "--inside" ]; then
  . "$(dirname "$0")/../missing-tool.sh"
  for tool in Xvfb xauth mcookie xdotool faketime dbus-run-session /usr/libexec/at-spi-bus-launcher pdftotext pdftoppm import; do
    command -v "$tool" >/dev/null 2>&1 || missing_tool "$tool"
  done
  /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || missing_tool python3-pyatspi
  rm -rf "$4"
  mkdir -p "$4"
  exec "$(dirname "$0")/../with-xvfb.sh" "-screen 0 1280x1024x24 -nolisten tcp" dbus-run-session -- \
    sh "$0" --inside "$(readlink -f "$1")" "$(readlink -f "$2")" "$(readlink -f "$3")" "$(readlink -f "$4")"
fi
game=$2
progress=$3
probe=$4
work=$5
here=$(dirname "$(readlink -f "$0")")

fail() {
  echo "FAILED: $*" >&2
  [ ! -s "$work/game.log" ] || { echo "The programs said:" >&2; tail -n 20 "$work/game.log" >&2; }
  exit 1
}

mkdir -p "$work/home/.config/mixora" "$work/run" "$work/play"
chmod 700 "$work/run"
# Four words, each with one answer, all at Beginner; the help file is not needed.
printf 'cat\ndog\nsun\nfox\n' >"$work/play/mixora.txt"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_STATE_HOME="$work/home/.local/state" XDG_RUNTIME_DIR="$work/run" SDL_AUDIODRIVER=dummy
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
export CUPS_SERVER="$work/no print server"
# faketime's library is loaded before the game's own: a game built with
# AddressSanitizer must let it come first.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
unset XDG_DOCUMENTS_DIR
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
bus=$!
pid=""
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  kill "$bus" 2>/dev/null || true
}
trap cleanup EXIT

# How long a wait may last: long enough for a machine whose every core is
# busy with other work, and still an end when something is wrong.
deadline=120

# Whether a process runs (one that has ended but is not yet waited for
# still answers a signal).
alive() {
  [ -r "/proc/$1/status" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status"
}

# The first top-level window whose name matches, within the deadline.
window() {
  end=$(($(date +%s) + deadline))
  while [ "$(date +%s)" -lt "$end" ]; do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    # The program that was to show it has ended: no use waiting on.
    [ -z "$pid" ] || alive "$pid" || return 1
    sleep 0.1
  done
  return 1
}

gone() {
  end=$(($(date +%s) + deadline))
  while kill -0 "$1" 2>/dev/null; do
    [ "$(date +%s)" -lt "$end" ] || return 1
    sleep 0.1
  done
}

# One sitting with the clock set back by $1: words typed, a skip, then sums.
sitting() {
  printf '[Mixora]\nSound=0\nVerbal=0\nMath=0\nLevel=136\n' >"$XDG_CONFIG_HOME/mixora/Mixora.INI"
  (cd "$work/play" && DONT_FAKE_MONOTONIC=1 exec faketime -f "$1" "$game" >>"$work/game.log" 2>&1) &
  pid=$!
  id=$(window "Beginner Word") || fail "no game window in the sitting at $1"
  xdotool windowfocus --sync "$id"
  # A puzzle stays until it is answered right: the child tries the words it
  # knows in turn, three times round.
  for round in 1 2 3; do
    for word in cat dog sun fox; do
      xdotool type --delay 20 "$word"
      xdotool key Return
    done
  done
  # A skip shows the answer in the field, which the child rubs out.
  xdotool key alt+s BackSpace BackSpace BackSpace BackSpace
  # To sums; the title says so once the switch is done.
  xdotool key alt+t
  window "Beginner Math" >/dev/null || fail "Alt+T did not switch to sums at $1"
  for round in 1 2 3; do
    for sum in 7 10; do
      xdotool type --delay 20 "$sum"
      xdotool key Return
    done
    xdotool key alt+s BackSpace BackSpace BackSpace BackSpace
  done
  # Closed as the window's close button closes it; the answers are kept as
  # it ends.
  "$probe" close "$id"
  gone "$pid" || { kill "$pid"; fail "the game did not end when closed at $1"; }
  pid=""
}

for offset in -21d -14d -7d +0d; do
  sitting "$offset"
done
[ -s "$XDG_DATA_HOME/mixora/history.sqlite" ] || fail "the sittings left no history"

"$progress" >>"$work/progress.log" 2>&1 &
pid=$!
id=$(window "^Kid's Mixora Progress$") || fail "no progress window"
xdotool windowfocus --sync "$id"
/usr/bin/python3 "$here/read_progress.py" "$XDG_DATA_HOME/mixora/history.sqlite" >"$work/read.txt" 2>&1 ||
  { cat "$work/read.txt" >&2; fail "the progress window does not show the sittings"; }
cat "$work/read.txt"
import -window root "$work/progress-window.png"

# The pages through the print dialog: no print queue, so the PDF writer in
# the home folder (no documents folder here).
print_page() {  # KEY FILE
  xdotool windowfocus --sync "$id" key "$1"
  dialog=$(window '^Print$') || fail "$1 brought up no print dialog"
  xdotool windowfocus --sync "$dialog" key Return
  end=$(($(date +%s) + deadline))
  until [ "$(head -c 5 "$2" 2>/dev/null)" = "%PDF-" ] && grep -q "%%EOF" "$2"; do
    [ "$(date +%s)" -lt "$end" ] || fail "$1 wrote no $2"
    sleep 0.1
  done
}
# Each PDF is named after the day (the window's clock is not set back).
today=$(date +%Y-%m-%d)
print_page ctrl+p "$HOME/Mixora Progress $today.pdf"
print_page ctrl+e "$HOME/Mixora Practice $today.pdf"
kill "$pid"
pid=""
pdftoppm -r 100 -png -singlefile "$HOME/Mixora Progress $today.pdf" "$work/progress-report"
pdftoppm -r 100 -png -singlefile "$HOME/Mixora Practice $today.pdf" "$work/practice-sheet"
report=$(pdftotext -layout "$HOME/Mixora Progress $today.pdf" -)
sheet=$(pdftotext -layout "$HOME/Mixora Practice $today.pdf" -)
printf '%s\n' "$report" >"$work/progress-report.txt"
printf '%s\n' "$sheet" >"$work/practice-sheet.txt"
# The report: four weeks of words and of sums at Beginner, and the missed
# words with the last wrong answer typed.
echo "$report" | grep -q "Mixora Progress" || fail "the report has no header"
for kind in Words Sums; do
  echo "$report" | grep -E "^ *$kind Beginner" | grep -Eo "[0-9]+ [0-9]+%" | wc -l | grep -qx 4 ||
    fail "the report's table has not four weeks of $kind: $(echo "$report" | grep "$kind Beginner")"
done
echo "$report" | grep -Eq "^ *(cat|dog|sun|fox) +[0-9]+ +(cat|dog|sun|fox)" ||
  fail "the report's missed words lack the last wrong answer"
# The sheet: no word in the clear that was missed, sums at Beginner.
echo "$sheet" | grep -q "Beginner Practice from Mistakes" || fail "the sheet's header"
for word in cat dog sun fox; do
  if echo "$report" | grep -Eq "^ *$word +[0-9]+ "; then
    echo "$sheet" | grep -qw "$word" && fail "the practice sheet shows $word unscrambled"
  fi
done
echo "$sheet" | grep -q "+" || fail "the practice sheet has no sums"
echo "ok: four sittings shown week by week; report and sheet printed"
