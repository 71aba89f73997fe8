#!/usr/bin/env bash
# Builds the front end into frontend/dist when it exists; the program embeds that folder.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -f frontend/package.json ]; then
  (cd frontend && npm run --silent build)
fi
