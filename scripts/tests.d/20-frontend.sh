#!/usr/bin/env bash
# The front end's static checks and component tests: ESLint (TypeScript and React hooks rules),
# a type check of the end-to-end tests, which their runner does not check, and vitest under
# jsdom with a fake core behind the page API.
set -euo pipefail
cd "$(dirname "$0")/../../frontend"
[ -d node_modules ] || npm ci --no-audit --no-fund
npx eslint --max-warnings 0 .
npx tsc -p e2e
npx vitest run
