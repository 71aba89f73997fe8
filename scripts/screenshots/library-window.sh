#!/usr/bin/env bash
# Screenshots of a large library in the real window under Xvfb, for looking at (not a test):
# 150 generated books and the corpus books of window-screens.sh, the grid at its top, a card
# hovered and one focused, the middle and the end of the list, in both themes and both
# languages, at 1400 x 900 and 800 x 600. The walk is library_hook.js; window-screens.sh runs
# the window and takes the pictures. Writes PNGs to build/screens/library/ (or the folder given).
set -euo pipefail
cd "$(dirname "$0")/../.."
SHOTS_SEED_BOOKS=${SHOTS_SEED_BOOKS:-150} SHOTS_HOOK=library_hook.js \
  exec bash scripts/screenshots/window-screens.sh "${1:-build/screens/library}"
