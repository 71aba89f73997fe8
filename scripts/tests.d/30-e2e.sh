#!/usr/bin/env bash
# End-to-end tests: the embedded page in headless chromium, through the test bridge, against
# the real core. Each test runs with a fresh data directory and a fresh browser profile.
set -euo pipefail
cd "$(dirname "$0")/../../frontend"
[ -d node_modules ] || npm ci --no-audit --no-fund
timeout --kill-after=10 600 node e2e/run.mjs
