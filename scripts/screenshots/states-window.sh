#!/usr/bin/env bash
# Screenshots of states a reader meets seldom, in the real window under Xvfb, for looking at
# (not a test), in both themes and both languages at 1400 x 900 and 800 x 600: the import's
# notice as it changes in place, the AI configuration's refusals of numbers out of range, a
# note the core cannot read, the sidebar's empty date fields, the contents drawer at the start
# and its handle under the keyboard's focus; then, in a library of a newer program, the library
# error screen. The walk is states_hook.js; window-screens.sh runs the window and takes the
# pictures. Writes PNGs to build/screens/states/ (or the folder given).
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${1:-build/screens/states}
status=0
for seed in notes newer-library; do
  SHOTS_HOOK=states_hook.js SHOTS_SEED="scripts/screenshots/states_seed.sh $seed" \
    bash scripts/screenshots/window-screens.sh "$out" || status=1
done
exit $status
