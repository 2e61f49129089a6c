#!/bin/sh
# Runs a test program on a private X server; exit 77 (skipped) when the
# tools for it are missing (a failure under CI).
. "$(dirname "$0")/../missing-tool.sh"
for tool in Xvfb xauth mcookie xdotool; do
  command -v "$tool" >/dev/null 2>&1 || missing_tool "$tool"
done
exec "$(dirname "$0")/../with-xvfb.sh" "-screen 0 1280x1024x24 -nolisten tcp" "$@"
