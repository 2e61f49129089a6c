#!/bin/sh
# The game's accessibility tree read over AT-SPI, on a private X server and
# a private session bus. Exit 77 (skipped) when a tool for it is missing (a
# failure under CI).
# Usage: atspi-under-xvfb.sh MIXORA1 XPROBE
set -eu
if [ "${1:-}" != "--inside" ]; then
  . "$(dirname "$0")/../missing-tool.sh"
  for tool in Xvfb xauth mcookie dbus-run-session /usr/libexec/at-spi-bus-launcher xdotool; do
    command -v "$tool" >/dev/null 2>&1 || missing_tool "$tool"
  done
  /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || missing_tool python3-pyatspi
  exec "$(dirname "$0")/../with-xvfb.sh" "-screen 0 1280x1024x24 -nolisten tcp" dbus-run-session -- sh "$0" --inside "$(readlink -f "$1")" "$(readlink -f "$2")"
fi
game=$2
probe=$3
here=$(dirname "$(readlink -f "$0")")
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/home/.config/mixora" "$work/run"
chmod 700 "$work/run"
printf 'cat\ndog\nsun\nhat\nfish\nfrog\nbird\nbear\ngoat\nplane\ntiger\nhorse\nrabbit\nturtle\nmonkey\ngiraffe\npenguin\nelephant\ndinosaur\n' > "$work/mixora.txt"
printf '[Mixora]\nSound=0\nVerbal=0\nMath=1\nLevel=110\n' > "$work/home/.config/mixora/Mixora.INI"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_STATE_HOME="$work/home/.local/state" XDG_RUNTIME_DIR="$work/run" SDL_AUDIODRIVER=dummy
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
# The accessibility bus first, as a desktop session has it.
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
bus=$!
# The game writes its settings as it ends on SIGTERM: the folder goes once
# it has ended.
trap 'kill "$pid" "$bus" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
pid=
for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
  sleep 0.25
done
# A desktop whose panel shows the programs' menus (a global menu) has its
# registrar on the session bus; the game's menus stay in its window.
/usr/bin/python3 -c '
import sys
from gi.repository import Gio, GLib
loop = GLib.MainLoop()
Gio.bus_own_name(Gio.BusType.SESSION, "com.canonical.AppMenu.Registrar", Gio.BusNameOwnerFlags.NONE,
                 None, lambda *a: print("owned", flush=True), lambda *a: loop.quit())
loop.run()' > "$work/registrar" 2>&1 &
registrar=$!
trap 'kill "$pid" "$bus" "$registrar" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
for i in $(seq 40); do
  grep -q owned "$work/registrar" && break
  sleep 0.25
done
(cd "$work" && exec "$game" >/dev/null 2>&1) &
pid=$!
# Once the level is chosen, its name is in the title: the game is going.
window=$("$probe" find "Kid's Mixoras")
sleep 1
/usr/bin/python3 "$here/atspi_tree.py" "$window"
