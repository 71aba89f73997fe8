#!/usr/bin/env bash
# End-to-end tests: the embedded page in headless chromium, through the test bridge, against
# the real core. Each test runs with a fresh data directory and a fresh browser profile.
set -euo pipefail
cd "$(dirname "$0")/../../frontend"
[ -d node_modules ] || npm ci --no-audit --no-fund
bridge=../build/quillspire-bridge
if [ -f "$bridge" ] && [ dist/index.html -nt "$bridge" ]; then
  echo "note: frontend/dist is newer than $bridge; the bridge serves the page it embedded at its build"
fi
timeout --kill-after=10 600 node e2e/run.mjs
