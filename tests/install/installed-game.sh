#!/bin/sh
# installed-game.sh BUILD WORK: installs the game from BUILD to a prefix of
# its own under WORK (a name with blanks, '%', brackets and a quote), checks
# what is installed where, the menu entry and the metadata with the
# desktop's own tools, and starts the entry as a desktop does (gio launch)
# on a private X server: the game's window comes up in the player's game
# folder, with the installed word and help files, and its sound module from
# the game's installed folder; File > Print... (Ctrl+P) loads its print
# module from there and prints to a PDF file. Then Add Icon/Start Menu
# (Ctrl+A) makes an item, and that item starts the game again, in the same
# folder. Then the game is installed for a player alone, to ~/.local, whose
# game folder is there too, and started from its entry; and both installs
# are removed by the script they installed, which leaves no file behind.
# Installing writes nothing into BUILD but the list cmake --install keeps.
# Exit 77 (skipped) when a tool is missing (a failure under CI).
set -eu
build=$1
work=$2
# The install folders the build was configured with (relative to the prefix):
# MIXORA_BINDIR, MIXORA_GAMEDIR, MIXORA_DATADIR; MIXORA_UNINSTALLER ON when
# the uninstall script is installed; MIXORA_PROGRESS ON when the progress
# window is built.
bindir=${MIXORA_BINDIR:-bin}
gamedir=${MIXORA_GAMEDIR:-lib/kids-mixora}
datadir=${MIXORA_DATADIR:-share/kids-mixora}
uninstaller=""
[ "${MIXORA_UNINSTALLER:-ON}" = ON ] && uninstaller=1
progress=""
[ "${MIXORA_PROGRESS:-OFF}" = ON ] && progress=1
for dir in "$bindir" "$gamedir" "$datadir"; do
  case "$dir" in
    /*) echo "skipped: the build installs to $dir, whatever the prefix" >&2; exit 77 ;;
  esac
done
. "$(dirname "$0")/../missing-tool.sh"
for tool in Xvfb xauth mcookie xdotool gio desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null 2>&1 || missing_tool "$tool"
done
if [ "${MIXORA_ON_XVFB:-}" != 1 ]; then
  rm -rf "$work"
  mkdir -p "$work"
  MIXORA_ON_XVFB=1 exec "$(dirname "$0")/../with-xvfb.sh" "-screen 0 1024x768x24 -nolisten tcp" "$0" "$@"
fi

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# What in the build folder changed since `stamp`, leaving out what other
# tests write while this one runs and the list cmake --install keeps (and
# the build folder itself, which holds that list).
changed_in_build() {
  find "$build" -mindepth 1 \( -path "$build/tests" -o -path "$build/Testing" \) -prune -o -newer "$1" \
    ! -name install_manifest.txt -print
}

# A prefix that cannot be written: CMake's own error, and the build folder
# as it was (its list of installed files too).
touch "$work/not-a-folder" "$work/stamp"
sleep 1
if cmake --install "$build" --prefix "$work/not-a-folder/games" >"$work/install-refused.log" 2>&1; then
  fail "installing into a prefix that cannot be written succeeded"
fi
grep -q "CMake Error" "$work/install-refused.log" || fail "installing into a prefix that cannot be written gave no CMake error"
refused=$(find "$build" \( -path "$build/tests" -o -path "$build/Testing" \) -prune -o -newer "$work/stamp" -print)
[ -z "$refused" ] || fail "a refused install changed the build folder: $refused"

prefix="$work/kid's games 50% [x]"
touch "$work/stamp"
sleep 1
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install (see $work/install.log)"
[ -z "$(changed_in_build "$work/stamp")" ] || fail "installing wrote into the build folder: $(changed_in_build "$work/stamp")"
# Only the launcher (and the progress window's command) is on the path; the
# game, the progress window and the modules are in a folder of their own,
# the shipped files in another.
[ "$(ls "$prefix/$bindir" | tr '\n' ' ')" = "mixora1-play ${progress:+mixora1-progress }" ] ||
  fail "the path holds more than the commands: $(ls "$prefix/$bindir")"
for f in Mixora1 mixora_sound_sdl.so mixora_print_qt.so ${uninstaller:+uninstall} ${progress:+MixoraProgress}; do
  [ -f "$prefix/$gamedir/$f" ] || fail "no $f in the game's folder"
done
[ -s "$prefix/share/man/man6/mixora1-play.6" ] || fail "no manual page for mixora1-play"
if [ -n "$progress" ]; then
  [ -s "$prefix/share/man/man6/mixora1-progress.6" ] || fail "no manual page for mixora1-progress"
  progress_entry="$prefix/share/applications/mixora1-progress.desktop"
  desktop-file-validate "$progress_entry" || fail "desktop-file-validate $progress_entry"
  grep -qx "Name=Kid's Mixora Progress" "$progress_entry" && grep -qx "Icon=mixora1" "$progress_entry" &&
    grep -qx "Categories=Education;" "$progress_entry" || fail "the progress entry's name, icon or menu"
fi
grep -q '<binary>mixora1-play</binary>' "$prefix/share/metainfo/org.kidsmixora.mixora1.metainfo.xml" &&
  ! grep -q '<binary>Mixora1</binary>' "$prefix/share/metainfo/org.kidsmixora.mixora1.metainfo.xml" ||
  fail "the metainfo does not name the launcher alone as the binary"
entry="$prefix/share/applications/mixora1.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
appstreamcli validate --no-net "$prefix/share/metainfo/org.kidsmixora.mixora1.metainfo.xml" ||
  fail "appstreamcli validate"
[ -f "$prefix/share/icons/hicolor/256x256/apps/mixora1.png" ] || fail "no installed icon"
for f in WORDLIST-NOTICE.txt RECORDINGS-NOTICE.txt; do
  [ -s "$prefix/$datadir/$f" ] || fail "$f is not installed beside the word file"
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

# Each wait below is for what it looks for, a minute at most: a busy machine
# is slow, and the wait ends as soon as it is there.
# The game's main window, once it shows a level (which takes the word file).
window() {
  tries=0
  while [ $tries -lt 600 ]; do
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
  cmp -s "$games/$f" "$prefix/$datadir/$f" || fail "$games/$f is not the installed $f"
done
import -window root "$work/from-the-menu-entry.png" 2>/dev/null || true
# The progress window, started from its entry while the game runs: its own
# executable, installed beside the game.
if [ -n "$progress" ]; then
  gio launch "$progress_entry" || fail "gio launch $progress_entry"
  tries=0
  until viewer=$(xdotool search --name "^Kid's Mixora Progress$" 2>/dev/null | head -n 1) && [ -n "$viewer" ]; do
    tries=$((tries + 1))
    [ $tries -lt 600 ] || fail "no progress window after gio launch of its entry"
    sleep 0.1
  done
  viewer_pid=$(xdotool getwindowpid "$viewer")
  [ "$(readlink -f "/proc/$viewer_pid/exe")" = "$(readlink -f "$prefix/$gamedir/MixoraProgress")" ] ||
    fail "the progress entry started another program"
  import -window root "$work/progress-from-its-entry.png" 2>/dev/null || true
  kill "$viewer_pid"
fi

# Its first prompt opens the sound device: the sound module installed with it
# is loaded, and SDL2 with it.
tries=0
until grep -qF "$prefix/$gamedir/mixora_sound_sdl.so" "/proc/$game/maps" && grep -q libSDL2 "/proc/$game/maps"; do
  tries=$((tries + 1))
  [ $tries -lt 600 ] || fail "the installed game did not load its sound module: $(grep -c . "/proc/$game/maps") mappings"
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
  [ $tries -lt 600 ] || fail "Ctrl+P brought up no print dialog"
  sleep 0.1
done
grep -qF "$prefix/$gamedir/mixora_print_qt.so" "/proc/$game/maps" ||
  fail "the print dialog is not the installed print module's"
grep -q libQt6PrintSupport "/proc/$game/maps" || fail "the print dialog came without Qt's print support"
import -window root "$work/print-dialog.png" 2>/dev/null || true
# A new file, named after the day.
pdf="$HOME/Mixora Responses $(date +%Y-%m-%d).pdf"
xdotool windowfocus --sync "$dialog" key Return
tries=0
until [ "$(head -c 5 "$pdf" 2>/dev/null)" = "%PDF-" ] && grep -q "%%EOF" "$pdf"; do
  tries=$((tries + 1))
  [ $tries -lt 600 ] || fail "the print dialog's Print button wrote no $pdf"
  sleep 0.1
done
echo "printed: $pdf"

# Add Icon/Start Menu: an item that starts this program in the game folder,
# with the game's icon.
xdotool windowfocus --sync "$id" key ctrl+a
item="$HOME/.local/share/applications/mixora-mixora-kids_mixora.desktop"
tries=0
while [ ! -f "$item" ] && [ $tries -lt 600 ]; do tries=$((tries + 1)); sleep 0.1; done
[ -f "$item" ] || fail "Ctrl+A made no item"
cat "$item"
desktop-file-validate "$item" || fail "desktop-file-validate $item"
icon=$(sed -n 's/^Icon=//p' "$item")
[ "$(head -c 4 "$icon" | od -An -c | tr -d ' ')" = "211PNG" ] || fail "the item's icon $icon is not a PNG"
kill "$game"
tries=0
while kill -0 "$game" 2>/dev/null && [ $tries -lt 600 ]; do tries=$((tries + 1)); sleep 0.1; done
game=""

gio launch "$item" || fail "gio launch $item"
id=$(window) || fail "no game window after gio launch of the item Add Icon made"
game=$(xdotool getwindowpid "$id")
[ "$(readlink -f "/proc/$game/exe")" = "$(readlink -f "$prefix/$gamedir/Mixora1")" ] || fail "the item started another program"
[ "$(readlink -f "/proc/$game/cwd")" = "$(readlink -f "$games")" ] || fail "the item's game does not run in $games"
import -window root "$work/from-the-item.png" 2>/dev/null || true
kill "$game"
tries=0
while kill -0 "$game" 2>/dev/null && [ $tries -lt 600 ]; do tries=$((tries + 1)); sleep 0.1; done
game=""

# For a player alone: to ~/.local, after an install by another user from the
# same build (whose list of installed files this user may not write). The
# game folder there is the folder of the installed files itself (a data home
# that leads to it), which the launcher takes as it is.
chmod a-w "$build/install_manifest.txt"
export HOME="$work/player"
local_prefix="$HOME/.local"
mkdir -p "$HOME/data"
ln -s "$local_prefix/$datadir" "$HOME/data/mixora1"
export XDG_DATA_HOME="$HOME/data"
export XDG_DATA_DIRS="$local_prefix/share"
# A player's ~/.local as a desktop leaves it: folders the install also puts
# files in, one of them empty, and one holding another program's icon.
mkdir -p "$local_prefix/bin" "$local_prefix/share/applications" "$local_prefix/share/icons/hicolor/48x48/apps"
: >"$local_prefix/share/icons/hicolor/48x48/apps/other.png"
folders_before=$(find "$local_prefix" -type d | sort)
touch "$work/stamp"
sleep 1
# Installed twice, as a player installing a newer build over the last.
for pass in 1 2; do
  cmake --install "$build" --prefix "$local_prefix" >"$work/install-local.log" ||
    fail "cmake --install --prefix ~/.local (see $work/install-local.log)"
done
[ -z "$(changed_in_build "$work/stamp")" ] || fail "installing wrote into the build folder: $(changed_in_build "$work/stamp")"
entry="$local_prefix/share/applications/mixora1.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
gio launch "$entry" || fail "gio launch $entry"
id=$(window) || fail "no game window with a level after gio launch of the entry installed to ~/.local"
game=$(xdotool getwindowpid "$id")
[ "$(readlink -f "/proc/$game/cwd")" = "$(readlink -f "$local_prefix/$datadir")" ] ||
  fail "the game installed to ~/.local does not run in its game folder"
kill "$game"
tries=0
while kill -0 "$game" 2>/dev/null && [ $tries -lt 600 ]; do tries=$((tries + 1)); sleep 0.1; done
game=""
rm "$local_prefix/$datadir/Mixora.prt"

# Each install removed by the script it put in: no file of it is left, and
# of the folders only those that were there before it: none of the prefix
# made for it, the player's own in ~/.local.
[ -n "$uninstaller" ] || { echo "ok (built without the uninstall script)"; exit 0; }
rm "$local_prefix/share/icons/hicolor/48x48/apps/other.png"
for p in "$prefix" "$local_prefix"; do
  "$p/$gamedir/uninstall" >/dev/null || fail "$p/$gamedir/uninstall failed"
done
[ ! -e "$prefix" ] || fail "left after the uninstall script: $(find "$prefix")"
left=$(find "$local_prefix" ! -type d)
[ -z "$left" ] || fail "left after the uninstall script: $left"
folders_after=$(find "$local_prefix" -type d | sort)
if [ "$folders_after" != "$folders_before" ]; then
  printf '%s\n' "$folders_before" >"$work/folders-before"
  printf '%s\n' "$folders_after" >"$work/folders-after"
  fail "the uninstall script did not leave ~/.local's folders as they were: $(diff "$work/folders-before" "$work/folders-after")"
fi
echo "ok"
