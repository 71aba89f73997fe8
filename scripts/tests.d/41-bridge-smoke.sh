#!/usr/bin/env bash
# The test-only browser bridge speaks the page <-> shell protocol (tests/bridge/bridge_check.mjs).
set -euo pipefail
cd "$(dirname "$0")/../.."
export XDG_DATA_HOME
XDG_DATA_HOME=$(mktemp -d)
trap 'rm -rf "$XDG_DATA_HOME"' EXIT
timeout 30 node tests/bridge/bridge_check.mjs "$PWD/build/quillspire-bridge"
