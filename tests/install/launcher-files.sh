#!/bin/sh
# launcher-files.sh BUILD WORK: installs the game from BUILD to a prefix of
# its own under WORK and starts its launcher with each thing a player's game
# folder may hold where the word file and the help file go. What it can
# mend (nothing there, an empty folder, a link to a folder, a link that
# leads nowhere or to an earlier install) it mends: the game starts with
# links to the installed files. A regular file there is the family's own
# and is kept, byte for byte. What it cannot mend (a folder holding files,
# a FIFO, an installed file gone, a game folder that cannot be made), it
# says, on standard error and in a message box on the desktop, and ends
# with status 1, the game not started and the place as it was.
# Exit 77 (skipped) when a tool is missing (a failure under CI).
set -eu
build=$1
work=$2
bindir=${MIXORA_BINDIR:-bin}
gamedir=${MIXORA_GAMEDIR:-lib/kids-mixora}
datadir=${MIXORA_DATADIR:-share/kids-mixora}
for dir in "$bindir" "$gamedir" "$datadir"; do
  case "$dir" in
    /*) echo "skipped: the build installs to $dir, whatever the prefix" >&2; exit 77 ;;
  esac
done
. "$(dirname "$0")/../missing-tool.sh"
for tool in Xvfb xauth mcookie xdotool xmessage; do
  command -v "$tool" >/dev/null 2>&1 || missing_tool "$tool"
done
if [ "${MIXORA_ON_XVFB:-}" != 1 ]; then
  rm -rf "$work"
  mkdir -p "$work"
  MIXORA_ON_XVFB=1 exec "$(dirname "$0")/../with-xvfb.sh" "-screen 0 800x600x24 -nolisten tcp" "$0" "$@"
fi

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

prefix="$work/games"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install (see $work/install.log)"
launcher="$prefix/$bindir/mixora1-play"
shipped="$prefix/$datadir"
export HOME="$work/home"
export XDG_DATA_HOME="$HOME/data"
export XDG_RUNTIME_DIR="$work/run"
export SDL_AUDIODRIVER=dummy
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
games="$XDG_DATA_HOME/mixora1"

game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
}
trap cleanup EXIT

# Puts SHAPE in the place of FILE in the game folder.
shape() {
  place="$games/$2"
  case $1 in
    nothing) ;;
    empty-folder) mkdir "$place" ;;
    full-folder) mkdir "$place" && echo "a drawing" >"$place/drawing.txt" ;;
    folder-link) mkdir -p "$work/elsewhere" && ln -s "$work/elsewhere" "$place" ;;
    dangling-link) ln -s "$work/gone/$2" "$place" ;;
    earlier-install) mkdir -p "$work/old" && echo "old" >"$work/old/$2" && ln -s "$work/old/$2" "$place" ;;
    own-file) printf ' cat\r\n hat\r\n bat\r\n' >"$place" ;;
    fifo) mkfifo "$place" ;;
  esac
}

# Started offscreen: the launcher has become the installed game, in the
# game folder.
starts() {
  QT_QPA_PLATFORM=offscreen "$launcher" >"$work/out" 2>&1 &
  game=$!
  tries=0
  until [ "$(readlink -f "/proc/$game/exe" 2>/dev/null)" = "$(readlink -f "$prefix/$gamedir/Mixora1")" ]; do
    kill -0 "$game" 2>/dev/null || fail "the launcher ended without starting the game: $(cat "$work/out")"
    tries=$((tries + 1))
    [ $tries -lt 200 ] || fail "the game did not start"
    sleep 0.1
  done
  [ "$(readlink -f "/proc/$game/cwd")" = "$(readlink -f "$games")" ] || fail "the game does not run in $games"
  kill "$game"
  wait "$game" || true
  game=""
}

# A link to the installed file.
linked() {
  [ -L "$games/$1" ] && [ "$(readlink -f "$games/$1")" = "$(readlink -f "$shipped/$1")" ] ||
    fail "$1 is not a link to the installed one"
}

# Mended: the game starts with both links; what a link led to is untouched.
for case in nothing:nothing empty-folder:dangling-link folder-link:earlier-install dangling-link:empty-folder; do
  words=${case%%:*}
  help=${case#*:}
  echo "case: word file $words, help file $help"
  rm -rf "$games" "$work/elsewhere" "$work/old"
  mkdir -p "$games"
  shape "$words" mixora.txt
  shape "$help" readme.txt
  DISPLAY="" starts
  linked mixora.txt
  linked readme.txt
  [ ! -d "$work/elsewhere" ] || [ -z "$(ls -A "$work/elsewhere")" ] || fail "a link was made inside the folder a link led to"
  [ ! -d "$work/old" ] || [ "$(cat "$work/old/readme.txt")" = old ] || fail "the earlier install's file changed"
done

# The family's own files: kept as they are, and the game starts.
rm -rf "$games"
mkdir -p "$games"
shape own-file mixora.txt
shape own-file readme.txt
cp "$games/mixora.txt" "$work/own.txt"
DISPLAY="" starts
for f in mixora.txt readme.txt; do
  [ ! -L "$games/$f" ] && cmp -s "$games/$f" "$work/own.txt" || fail "the family's own $f was not kept as it was"
done

# Not mended: status 1, why on standard error, the game not started, the
# place as it was.
refuses() {
  said=$1
  status=0
  DISPLAY="" QT_QPA_PLATFORM=offscreen "$launcher" >"$work/out" 2>&1 || status=$?
  [ $status -eq 1 ] || fail "the launcher ended with $status, not 1: $(cat "$work/out")"
  grep -qF "mixora1-play: Kid's Mixora cannot start: $said" "$work/out" || fail "the launcher said: $(cat "$work/out")"
  [ ! -e "$games/Mixora.prt" ] || fail "the game was started"
  echo "refused: $(cat "$work/out")"
}
rm -rf "$games"
mkdir -p "$games"
shape full-folder mixora.txt
refuses "a folder, $games/mixora.txt, is where its word file goes."
[ "$(cat "$games/mixora.txt/drawing.txt")" = "a drawing" ] || fail "the folder's file changed"

rm -rf "$games"
mkdir -p "$games"
shape fifo readme.txt
refuses "$games/readme.txt, where its help file goes, is not a file."
[ -p "$games/readme.txt" ] || fail "the FIFO was removed"

mv "$shipped/mixora.txt" "$work/shipped-words"
rm -rf "$games"
refuses "its word file $shipped/mixora.txt is missing."
mv "$work/shipped-words" "$shipped/mixora.txt"

rm -rf "$XDG_DATA_HOME"
echo "a file where the data home's folder goes" >"$XDG_DATA_HOME"
refuses "its game folder $games cannot be made."
rm "$XDG_DATA_HOME"

# Started from the desktop's menu, the player sees why in a message box:
# the desktop's own dialog tool where it has one, else xmessage (a PATH
# with no other).
mkdir -p "$games" "$work/path"
shape full-folder mixora.txt
for tool in dirname readlink mkdir ln rmdir fold xmessage; do ln -sf "$(command -v "$tool")" "$work/path/$tool"; done
for path in "$PATH" "$work/path"; do
  PATH="$path" "$launcher" >"$work/out" 2>&1 &
  launched=$!
  tries=0
  until box=$(xdotool search --name "^Kid's Mixora\$" 2>/dev/null | head -n 1) && [ -n "$box" ]; do
    tries=$((tries + 1))
    [ $tries -lt 200 ] || fail "no message box from the launcher (PATH $path)"
    sleep 0.1
  done
  import -window root "$work/launcher-message-$(basename "$path").png" 2>/dev/null || true
  xdotool windowfocus --sync "$box" key Return
  status=0
  wait "$launched" || status=$?
  [ $status -eq 1 ] || fail "after its message box the launcher ended with $status, not 1"
done
echo "ok"
