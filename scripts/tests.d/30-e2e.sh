#!/usr/bin/env bash
# End-to-end tests: the embedded page in headless Debian chromium, through the test bridge,
# against the real core (@playwright/test; frontend/playwright.config.ts). Each test has its own
# data directory, bridge process and browser profile. Fails when the bridge is missing.
set -euo pipefail
cd "$(dirname "$0")/../../frontend"
[ -d node_modules ] || npm ci --no-audit --no-fund
timeout --kill-after=10 900 npx playwright test --project=e2e
