#!/bin/sh
# installed-game.sh BUILD WORK: installs the game from BUILD to a prefix of
# its own under WORK (a name with blanks, '%', brackets and a quote), checks
# the menu entry and the metadata with the desktop's own tools, and starts
# the entry as a desktop does (gio launch) on a private X server: the game's
# window comes up in the player's game folder, with the installed word and
# help files, and its sound module from the installed library folder; File >
# Print... (Ctrl+P) loads its print module from there and prints to a PDF
# file. Then Add Icon/Start Menu (Ctrl+A) makes an item, and that item
# starts the game again, in the same folder. Exit 77 (skipped) when a tool
# is missing.
set -eu
build=$1
work=$2
for tool in xvfb-run xdotool gio desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed" >&2
    exit 77
  fi
done
if [ "${MIXORA_ON_XVFB:-}" != 1 ]; then
  rm -rf "$work"
  mkdir -p "$work"
  MIXORA_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$0" "$@"
fi

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

prefix="$work/kid's games 50% [x]"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install (see $work/install.log)"
entry="$prefix/share/applications/mixora1.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
appstreamcli validate --no-net "$prefix/share/metainfo/org.kidsmixora.mixora1.metainfo.xml" ||
  fail "appstreamcli validate"
[ -f "$prefix/share/icons/hicolor/256x256/apps/mixora1.png" ] || fail "no installed icon"
for f in WORDLIST-NOTICE.txt RECORDINGS-NOTICE.txt; do
  [ -s "$prefix/share/mixora1/$f" ] || fail "$f is not installed beside the word file"
done

# A fresh player on a desktop that knows only this prefix.
export HOME="$work/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_DOCUMENTS_DIR WAYLAND_DISPLAY
export XDG_DATA_DIRS="$prefix/share"
export XDG_RUNTIME_DIR="$work/run"
export QT_QPA_PLATFORM=xcb
export CUPS_SERVER="$work/no print server"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
games="$HOME/.local/share/mixora1"

game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
}
trap cleanup EXIT

# The game's main window, once it shows a level (which takes the word file).
window() {
  tries=0
  while [ $tries -lt 200 ]; do
    for id in $(xdotool search --name "^Kid's " 2>/dev/null); do
      name=$(xdotool getwindowname "$id" 2>/dev/null || true)
      case "$name" in
        *Beginner* | *Easy* | *Medium* | *Difficult* | *Intermediate* | *Advanced*) echo "$id"; return 0 ;;
      esac
    done
    tries=$((tries + 1))
    sleep 0.1
  done
  return 1
}

# Started from the menu entry.
gio launch "$entry" || fail "gio launch $entry"
id=$(window) || fail "no game window with a level after gio launch of the installed entry"
game=$(xdotool getwindowpid "$id")
echo "window: $(xdotool getwindowname "$id") (process $game)"
[ "$(readlink -f "/proc/$game/cwd")" = "$(readlink -f "$games")" ] || fail "the game does not run in $games"
for f in mixora.txt readme.txt; do
  cmp -s "$games/$f" "$prefix/share/mixora1/$f" || fail "$games/$f is not the installed $f"
done
import -window root "$work/from-the-menu-entry.png" 2>/dev/null || true
# Its first prompt opens the sound device: the sound module installed with it
# is loaded, and SDL2 with it.
tries=0
until grep -F "mixora1/mixora_sound_sdl.so" "/proc/$game/maps" | grep -qF "$prefix/" && grep -q libSDL2 "/proc/$game/maps"; do
  tries=$((tries + 1))
  [ $tries -lt 100 ] || fail "the installed game did not load its sound module: $(grep -c . "/proc/$game/maps") mappings"
  sleep 0.1
done

# Qt's print support comes with the print module installed with it, loaded
# when the player first prints: File > Print... (Ctrl+P) brings up the print
# dialog, and its Print button writes the report to the PDF file the dialog
# offers. No print queue is reachable (CUPS_SERVER names nothing), so the PDF
# writer is the printer.
grep -q libQt6PrintSupport "/proc/$game/maps" && fail "the installed game loaded Qt's print support at start"
grep -qF mixora_print_qt.so "/proc/$game/maps" && fail "the installed game loaded its print module at start"
xdotool windowfocus --sync "$id" key ctrl+p
dialog=""
tries=0
until dialog=$(xdotool search --all --pid "$game" --onlyvisible --name '^Print$' 2>/dev/null | head -n 1) && [ -n "$dialog" ]; do
  tries=$((tries + 1))
  [ $tries -lt 100 ] || fail "Ctrl+P brought up no print dialog"
  sleep 0.1
done
grep -F "mixora1/mixora_print_qt.so" "/proc/$game/maps" | grep -qF "$prefix/" ||
  fail "the print dialog is not the installed print module's"
grep -q libQt6PrintSupport "/proc/$game/maps" || fail "the print dialog came without Qt's print support"
import -window root "$work/print-dialog.png" 2>/dev/null || true
pdf="$HOME/Mixora Responses.pdf"
xdotool windowfocus --sync "$dialog" key Return
tries=0
until [ "$(head -c 5 "$pdf" 2>/dev/null)" = "%PDF-" ] && grep -q "%%EOF" "$pdf"; do
  tries=$((tries + 1))
  [ $tries -lt 100 ] || fail "the print dialog's Print button wrote no $pdf"
  sleep 0.1
done
echo "printed: $pdf"

# Add Icon/Start Menu: an item that starts this program in the game folder,
# with the game's icon.
xdotool windowfocus --sync "$id" key ctrl+a
item="$HOME/.local/share/applications/mixora-mixora-kids_mixora.desktop"
tries=0
while [ ! -f "$item" ] && [ $tries -lt 100 ]; do tries=$((tries + 1)); sleep 0.1; done
[ -f "$item" ] || fail "Ctrl+A made no item"
cat "$item"
desktop-file-validate "$item" || fail "desktop-file-validate $item"
icon=$(sed -n 's/^Icon=//p' "$item")
[ "$(head -c 4 "$icon" | od -An -c | tr -d ' ')" = "211PNG" ] || fail "the item's icon $icon is not a PNG"
kill "$game"
tries=0
while kill -0 "$game" 2>/dev/null && [ $tries -lt 100 ]; do tries=$((tries + 1)); sleep 0.1; done
game=""

gio launch "$item" || fail "gio launch $item"
id=$(window) || fail "no game window after gio launch of the item Add Icon made"
game=$(xdotool getwindowpid "$id")
[ "$(readlink -f "/proc/$game/exe")" = "$(readlink -f "$prefix/bin/Mixora1")" ] || fail "the item started another program"
[ "$(readlink -f "/proc/$game/cwd")" = "$(readlink -f "$games")" ] || fail "the item's game does not run in $games"
import -window root "$work/from-the-item.png" 2>/dev/null || true
echo "ok"
