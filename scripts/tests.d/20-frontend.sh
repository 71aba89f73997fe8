#!/usr/bin/env bash
# The front end's component tests (vitest under jsdom, a fake core behind the page API), and a
# type check of the end-to-end tests, which their runner does not check.
set -euo pipefail
cd "$(dirname "$0")/../../frontend"
[ -d node_modules ] || npm ci --no-audit --no-fund
npx tsc -p e2e
npx vitest run
