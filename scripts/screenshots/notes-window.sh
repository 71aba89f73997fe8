#!/usr/bin/env bash
# Screenshots of the notes panels in the real window under Xvfb, for looking at (not a test):
# the three columns with notes, the filters, editing with autosave, a note far longer than
# usual, the trash and the create-note dialog, in both themes and both languages, at 1400 x 900
# and 800 x 600. The walk is notes_hook.js; window-screens.sh runs the window and takes the
# pictures. Writes PNGs to build/screens/notes/ (or the folder given).
set -euo pipefail
cd "$(dirname "$0")/../.."
SHOTS_HOOK=notes_hook.js exec bash scripts/screenshots/window-screens.sh "${1:-build/screens/notes}"
