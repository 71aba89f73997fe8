#!/usr/bin/env bash
# The front end's component tests (vitest under jsdom, a fake core behind the page API).
set -euo pipefail
cd "$(dirname "$0")/../../frontend"
[ -d node_modules ] || npm ci --no-audit --no-fund
npx vitest run
