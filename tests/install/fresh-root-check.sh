#!/usr/bin/env bash
# fresh-root-check.sh [--release NAME] [--keep] [--look DIR] [--no-recommends] [DEB]: installs the
# Debian package DEB (default: the kids-mixora_*.deb that `./mixora.sh package` made here)
# on a fresh, minimal Debian system of the release NAME (bookworm, Debian 12,
# unless told; trixie is Debian 13) as a family would, plays it, and removes
# it again:
#   - in a root made with `debootstrap --variant=minbase NAME` from the
#     Debian archive this machine's apt uses (made once, about a minute, and
#     kept as /var/tmp/kids-mixora-minbase-NAME.tar; each run unpacks a new
#     copy), what `apt-get install --simulate` says the package
#     and its peers (tuxmath, gcompris-qt, kanagram, khangman) would pull in,
#     with and without the recommended packages: only simulated;
#   - `apt-get install ./kids-mixora_*.deb` installs it with what it needs;
#   - started as a player with `gio launch` on its installed menu entry, on an
#     X server installed in that root for the check alone, the game shows its
#     window with the shipped words, shows a help topic from the shipped help
#     file, prints its report to a PDF file in the player's documents folder,
#     puts an item in the player's menu with Options > Add Icon/Start Menu,
#     and closes, saving its settings;
#   - `apt-get purge kids-mixora` leaves no file or folder of the package,
#     and the item Add Icon made is hidden from the menus (its TryExec
#     names a program that is no more).
# With --look DIR, screenshots of the window and the printed PDF are put in
# DIR. --no-recommends installs it without the recommended packages (the
# sound and print modules' libraries among them): the game then plays, and
# a print is cancelled, with no print dialog. --keep keeps the root. Needs root and debootstrap, and the network for
# the packages of the fresh system.
set -euo pipefail
keep=0
look=""
minimal=""
release=bookworm
while [ $# -gt 0 ]; do
  case "$1" in
    --release) release=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    --no-recommends) minimal=1; shift ;;
    --look) look=$(mkdir -p "$2" && cd "$2" && pwd); shift 2 ;;
    *) break ;;
  esac
done
here=$(cd "$(dirname "$0")/../.." && pwd)
deb=${1:-}
if [ -z "$deb" ]; then
  deb=$(ls "$here"/kids-mixora_*.deb 2>/dev/null | tail -n 1 || true)
fi
[ -n "$deb" ] && [ -f "$deb" ] || { echo "fresh-root-check: no package; make it with ./mixora.sh package" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "fresh-root-check: needs root (it makes and enters a Debian root)" >&2; exit 2; }
command -v debootstrap >/dev/null || { echo "fresh-root-check: needs debootstrap (apt-get install debootstrap)" >&2; exit 2; }

case "$release" in
  *[!a-z]* | "") echo "fresh-root-check: --release takes a release's name (bookworm, trixie)" >&2; exit 2 ;;
esac

# The Debian archive this machine's apt uses: the first source of a release
# itself (not its -updates or -security) in /etc/apt/sources.list.d/*.sources,
# else in /etc/apt/sources.list. A Debian mirror carries every release.
archive() {
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
      { types = ""; uris = ""; suites = ""; enabled = "yes"
        for (i = 1; i <= NF; i++) {
          line = $i
          if (line ~ /^[ \t]*#/) continue
          if (sub(/^Types:[ \t]*/, "", line)) types = line
          else if (sub(/^URIs:[ \t]*/, "", line)) uris = line
          else if (sub(/^Suites:[ \t]*/, "", line)) suites = line
          else if (sub(/^Enabled:[ \t]*/, "", line)) enabled = line
        }
        if (enabled != "no" && (" " types " ") ~ / deb / && (" " suites " ") ~ / [a-z]+ / && split(uris, u, " ") > 0) {
          print u[1]; exit
        } }' "$f"
  done | head -n 1 | grep . && return 0
  [ -f /etc/apt/sources.list ] || return 1
  awk '$1 == "deb" {
      i = 2
      if ($i ~ /^\[/) { while (i < NF && $i !~ /\]$/) i++; i++ }
      if ($(i + 1) ~ /^[a-z]+$/) { print $i; exit }
    }' /etc/apt/sources.list | grep .
}

base=/var/tmp/kids-mixora-minbase-$release.tar
if [ ! -s "$base" ]; then
  mirror=$(archive) || {
    echo "fresh-root-check: this machine's apt names no Debian archive (in /etc/apt/sources.list.d/*.sources or /etc/apt/sources.list) to make the root from" >&2
    exit 2
  }
  echo "== Making the fresh $release base system (debootstrap --variant=minbase $release, from $mirror)"
  mk=$(mktemp -d /var/tmp/kids-mixora-minbase.XXXX)
  debootstrap --variant=minbase "$release" "$mk" "$mirror" >"$mk.log" 2>&1 ||
    { echo "debootstrap failed, see $mk.log" >&2; exit 1; }
  tar -C "$mk" -cf "$base.new" . && mv "$base.new" "$base" && rm -rf "$mk" "$mk.log"
fi

root=$(mktemp -d /var/tmp/kids-mixora-root.XXXX)
cleanup() {
  for m in dev/pts dev proc tmp; do umount -l "$root/$m" 2>/dev/null || true; done
  if [ $keep -eq 0 ]; then rm -rf "$root"; else echo "fresh-root-check: kept $root" >&2; fi
}
trap cleanup EXIT
tar -C "$root" -xf "$base"
chmod 755 "$root"  # its / as a system has it (the base was made in a private folder)
cp /etc/resolv.conf "$root/etc/" 2>/dev/null || true
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount -t tmpfs tmpfs "$root/tmp"
cp "$deb" "$root/root/"
name=$(basename "$deb")
in_root() { chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 PATH=/usr/sbin:/usr/bin:/sbin:/bin \
  DEBIAN_FRONTEND=noninteractive /bin/bash -c "$1"; }

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

in_root 'apt-get update -qq'

# What an install would pull in, as apt-get install --simulate lists it: the
# number of packages, and the sum of their download and installed sizes.
cat >"$root/root/pulls" <<'EOF'
#!/bin/bash
# pulls [apt-get options] PACKAGE...: "N packages, D MB to fetch, I MB installed"
set -euo pipefail
apt-get install --simulate "$@" 2>/dev/null | sed -n 's/^Inst \([^ ]*\) (\([^ ]*\) .*/\1=\2/p' >/tmp/pulls.list
n=$(wc -l </tmp/pulls.list)
# Local .deb files are not in the archive: their sizes from the files.
sizes=$( (grep -v '^kids-mixora=' /tmp/pulls.list | xargs -r apt-cache show --no-all-versions 2>/dev/null |
          awk '/^Package: /{p=$2} /^Installed-Size: /{i[p]=$2} /^Size: /{s[p]=$2}
               END {for (k in i) {ti+=i[k]; ts+=s[k]}; printf "%d %d\n", ts, ti}') )
fetch=${sizes%% *}
installed=${sizes##* }
for f in "$@"; do
  case "$f" in
    *.deb)
      fetch=$((fetch + $(stat -c %s "$f")))
      installed=$((installed + $(dpkg-deb -f "$f" Installed-Size)))
      ;;
  esac
done
awk -v n="$n" -v f="$fetch" -v i="$installed" \
  'BEGIN { printf "%d packages, %.1f MB to fetch, %.1f MB installed\n", n, f / 1e6, i * 1024 / 1e6 }'
EOF
chmod +x "$root/root/pulls"

echo "== What an install pulls into the fresh root (apt-get install --simulate)"
summary=""
# The package without its own recommended packages (those of what it needs
# are installed as apt does by default): what its Depends alone pull in.
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/(.*//; s/|.*//; s/[[:space:]]//g' | grep -v '^$' |
  tr '\n' ' ')
line=$(printf '%-28s %s' "$(basename "$deb") without its Recommends:" "$(in_root "/root/pulls $depends")")
echo "$line (the package itself not counted)"
summary="$line (the package itself not counted)"$'\n'
for what in "/root/$name" tuxmath gcompris-qt kanagram khangman; do
  with=$(in_root "/root/pulls $what")
  without=$(in_root "/root/pulls --no-install-recommends $what")
  line=$(printf '%-28s %s; without recommended packages: %s' "$(basename "$what")" "$with" "$without")
  echo "$line"
  summary="$summary$line"$'\n'
done

echo "== apt-get install ${minimal:+--no-install-recommends }./$name"
before=$(in_root 'dpkg-query -W -f="\${Package}\n" | wc -l')
in_root 'apt-get clean'
used_before=$(in_root 'du -sxk / 2>/dev/null | cut -f1')
in_root "cd /root && apt-get install -y ${minimal:+--no-install-recommends} ./$name" >"$root/root/install.log" 2>&1 ||
  { tail -n 30 "$root/root/install.log" >&2; fail "apt-get install ./$name"; }
after=$(in_root 'dpkg-query -W -f="\${Package}\n" | wc -l')
in_root 'apt-get clean'  # the downloaded archives are not what stays installed
used_after=$(in_root 'du -sxk / 2>/dev/null | cut -f1')
grep -E '^(The following NEW|[0-9]+ upgraded|After this operation|Need to get)' "$root/root/install.log" | sed 's/^/  /'
installed_line=$(awk -v n=$((after - before)) -v k=$((used_after - used_before)) \
  'BEGIN { printf "installed: %d new packages, %.1f MB more on disk (du)", n, k * 1024 / 1e6 }')
echo "$installed_line"
in_root 'dpkg -L kids-mixora' | sort >"$root/root/files-of-package"
[ -x "$root/usr/games/mixora1-play" ] || fail "no /usr/games/mixora1-play"
[ -f "$root/usr/share/applications/mixora1.desktop" ] || fail "no installed menu entry"

echo "== Playing it as a player: gio launch on its menu entry, on Xvfb"
# The check's own tools, after the figures above, and removed with it.
in_root 'apt-get install -y --no-install-recommends xvfb xauth xdotool libglib2.0-bin x11-utils'"${look:+ imagemagick}" \
  >"$root/root/tools.log" 2>&1 || { tail -n 20 "$root/root/tools.log" >&2; fail "installing the check's tools"; }
in_root 'useradd -m -s /bin/bash player'
cat >"$root/home/player/play" <<'EOF'
#!/bin/bash
# Runs as the player, inside xvfb-run.
set -euo pipefail
fail() { echo "FAILED: $*" >&2; exit 1; }
export XDG_RUNTIME_DIR=/tmp/player-run QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_RUNTIME_DIR" "$HOME/Documents" "$HOME/.config"
chmod 700 "$XDG_RUNTIME_DIR"
echo 'XDG_DOCUMENTS_DIR="$HOME/Documents"' >"$HOME/.config/user-dirs.dirs"
games="$HOME/.local/share/mixora1"
wait_for() {  # wait_for TRIES COMMAND...: runs COMMAND every 0.1 s until it succeeds
  local tries=$1; shift
  until "$@"; do
    tries=$((tries - 1)); [ $tries -gt 0 ] || return 1
    sleep 0.1
  done
}
game_window() {
  local id name
  for id in $(xdotool search --name "^Kid's " 2>/dev/null); do
    name=$(xdotool getwindowname "$id" 2>/dev/null || true)
    case "$name" in *Beginner* | *Easy* | *Medium* | *Difficult*) echo "$id"; return 0 ;; esac
  done
  return 1
}
gio launch /usr/share/applications/mixora1.desktop || fail "gio launch of the installed entry"
wait_for 200 game_window >/dev/null || fail "no game window with a level after gio launch"
id=$(game_window)
pid=$(xdotool getwindowpid "$id")
echo "window: \"$(xdotool getwindowname "$id")\" (process $pid, $(readlink -f /proc/$pid/exe))"
[ "$(readlink -f /proc/$pid/cwd)" = "$(readlink -f "$games")" ] || fail "the game does not play in $games"
for f in mixora.txt readme.txt; do
  [ "$(readlink -f "$games/$f")" = "/usr/share/games/kids-mixora/$f" ] || fail "$games/$f is not the shipped $f"
done
sleep 1
[ -z "${LOOK:-}" ] || import -window root "$LOOK/window.png"
# The shipped words: Toggle Math (Alt+T) puts the level's word puzzles up,
# or the sums when it started with words.
before=$(xdotool getwindowname "$id")
xdotool windowfocus --sync "$id" key alt+t
wait_for 100 sh -c "xdotool getwindowname $id | grep -q 'Word Mixoras'" ||
  { [ "${before#*Word}" != "$before" ] && wait_for 100 sh -c "xdotool getwindowname $id | grep -q 'Math'"; } ||
  fail "Toggle Math did not switch the puzzles (the title stays \"$before\")"
echo "words: \"$(xdotool getwindowname "$id")\", from the $(wc -w </usr/share/games/kids-mixora/mixora.txt) words of the shipped word file"
sleep 1
[ -z "${LOOK:-}" ] || import -window root "$LOOK/words.png"
# A wrong answer, for the report to show.
xdotool windowfocus --sync "$id" type --delay 50 zzz
xdotool key Return
sleep 0.5
# A help topic from the shipped help file: Help > Description (Ctrl+D).
xdotool windowfocus --sync "$id" key ctrl+d
wait_for 100 xdotool search --all --pid "$pid" --onlyvisible --name '^Description$' >/dev/null ||
  fail "Ctrl+D showed no Description topic"
box=$(xdotool search --all --pid "$pid" --onlyvisible --name '^Description$' | head -n 1)
sleep 0.5
[ -z "${LOOK:-}" ] || import -window root "$LOOK/help.png"
echo "help: the Description topic is up"
xdotool windowfocus --sync "$box" key Return
wait_for 100 sh -c "! xdotool search --all --pid $pid --onlyvisible --name '^Description\$' >/dev/null" ||
  fail "the Description box did not close"
# The report, printed to a PDF file: File > Print... (Ctrl+P), then Print.
xdotool windowfocus --sync "$id" key ctrl+p
if [ -n "${MINIMAL:-}" ]; then
  # Without Qt's print support the print is cancelled: no dialog, and the
  # game plays on.
  sleep 3
  ! xdotool search --all --pid "$pid" --onlyvisible --name '^Print$' >/dev/null || fail "a print dialog came up without print support"
  kill -0 "$pid" || fail "the game ended on Ctrl+P without print support"
  [ -z "${LOOK:-}" ] || import -window root "$LOOK/no-print-support.png"
  echo "printed: nothing, without print support; the game plays on"
else
  wait_for 100 xdotool search --all --pid "$pid" --onlyvisible --name '^Print$' >/dev/null ||
    fail "Ctrl+P brought up no print dialog"
  dialog=$(xdotool search --all --pid "$pid" --onlyvisible --name '^Print$' | head -n 1)
  sleep 0.5
  [ -z "${LOOK:-}" ] || import -window root "$LOOK/print-dialog.png"
  xdotool windowfocus --sync "$dialog" key Return
  pdf="$HOME/Documents/Mixora Responses $(date +%Y-%m-%d).pdf"
  wait_for 100 sh -c "head -c 5 '$pdf' 2>/dev/null | grep -q '%PDF-' && grep -q '%%EOF' '$pdf'" ||
    fail "no report printed to $pdf"
  echo "printed: $pdf ($(stat -c %s "$pdf") bytes)"
  [ -z "${LOOK:-}" ] || cp "$pdf" "$LOOK/report.pdf"
fi
# Options > Add Icon/Start Menu (Ctrl+A): an item in the player's own menu,
# whose TryExec names the program it starts.
xdotool windowfocus --sync "$id" key ctrl+a
item="$HOME/.local/share/applications/mixora-mixora-kids_mixora.desktop"
wait_for 100 test -f "$item" || fail "Add Icon/Start Menu made no item"
tryexec=$(sed -n 's/^TryExec=//p' "$item")
[ -n "$tryexec" ] && [ -x "$tryexec" ] || fail "the item's TryExec (\"$tryexec\") names no program"
printf '%s\n' "$tryexec" >"$HOME/tryexec"
echo "menu item: $item, TryExec=$tryexec"
# Closed as a player closes it: File > Exit.
xdotool windowfocus --sync "$id" key alt+f
sleep 0.3
xdotool key x
wait_for 100 sh -c "! kill -0 $pid 2>/dev/null" || fail "File > Exit did not end the game"
[ -s "$HOME/.config/mixora/Mixora.INI" ] || fail "the game closed without saving its settings"
echo "closed: settings saved in ~/.config/mixora/Mixora.INI"
EOF
chmod +x "$root/home/player/play"
lookdir=""
if [ -n "$look" ]; then
  lookdir=/tmp/look
  mkdir -p "$root$lookdir" && chmod 777 "$root$lookdir"
fi
in_root "su player -c 'cd && MINIMAL=$minimal LOOK=$lookdir xvfb-run -a -s \"-screen 0 1024x768x24 -nolisten tcp\" ./play'" ||
  fail "playing the installed game"
[ -z "$look" ] || cp "$root$lookdir"/* "$look/"

echo "== apt-get purge kids-mixora"
in_root 'apt-get purge -y kids-mixora' >"$root/root/purge.log" 2>&1 || { tail -n 20 "$root/root/purge.log" >&2; fail "apt-get purge"; }
left=""
while IFS= read -r path; do
  [ "$path" != "/." ] || continue
  [ -e "$root$path" ] || [ -L "$root$path" ] || continue
  # A folder may stay when another package has it too.
  if [ -d "$root$path" ] && [ ! -L "$root$path" ] && in_root "dpkg -S '$path'" >/dev/null 2>&1; then
    continue
  fi
  left="$left $path"
done <"$root/root/files-of-package"
for f in "$root"/var/lib/dpkg/info/kids-mixora.*; do
  [ -e "$f" ] && left="$left ${f#"$root"}"
done
[ -z "$left" ] || fail "left behind by the purge:$left"
echo "purged: none of its $(wc -l <"$root/root/files-of-package") files and folders is left"
# The item Add Icon put in the player's menu stays the player's, and is
# hidden from the menus: the program its TryExec names is gone.
if [ -s "$root/home/player/tryexec" ]; then
  tryexec=$(cat "$root/home/player/tryexec")
  [ -f "$root/home/player/.local/share/applications/mixora-mixora-kids_mixora.desktop" ] ||
    fail "the purge removed the player's own menu item"
  [ ! -e "$root$tryexec" ] || fail "the menu item's TryExec $tryexec is still there after the purge"
  echo "the player's menu item is hidden: its TryExec $tryexec is gone"
fi

echo "== Figures"
printf '%s' "$summary"
echo "$installed_line"
echo "package: $name, $(stat -c %s "$deb") bytes"
echo "ok"
