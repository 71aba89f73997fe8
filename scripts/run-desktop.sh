#!/usr/bin/env bash
# Starts the program; without a display it runs under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/quillspire
fi
echo "no display: running under Xvfb" >&2
exec xvfb-run -a -s "-screen 0 1600x1000x24" build/quillspire
