#!/bin/sh
# Runs a test program on a private X server; exit 77 (skipped) when the
# tools for it are missing (a failure under CI).
. "$(dirname "$0")/../missing-tool.sh"
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null 2>&1 || missing_tool "$tool"
done
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
