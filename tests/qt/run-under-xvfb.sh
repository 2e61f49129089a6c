#!/bin/sh
# Runs a test program on a private X server; exit 77 (skipped) when the
# tools for it are missing.
for tool in xvfb-run xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed" >&2
    exit 77
  fi
done
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
