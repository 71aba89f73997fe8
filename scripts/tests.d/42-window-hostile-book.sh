#!/usr/bin/env bash
# A hostile book in the real window under Xvfb: its chapter's links, form and remote images,
# style sheets, media and backgrounds name a listener on 127.0.0.1, which must receive
# nothing (no connection, no request); the page must stay where it is. Never longer than ~90 s.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
source scripts/lib/window-run.sh
start_window_test 90 "$0" "$@"

node tests/window/listener.mjs >"$work/listener.log" 2>&1 &
children+=($!)
for _ in $(seq 50); do grep -q '^port ' "$work/listener.log" && break; sleep 0.1; done
port=$(sed -n 's/^port //p' "$work/listener.log")
[ -n "$port" ] || { echo "hostile book: the listener did not start" >&2; exit 1; }

book=$(node frontend/e2e/support/hostileBook.mjs "http://127.0.0.1:$port")
build/quillspire-invoke import_book "{\"filePath\":\"$book\"}" 2>/dev/null | grep -q '"completed"' || {
  echo "hostile book: the import failed" >&2
  exit 1
}

openbox >/dev/null 2>&1 &
children+=($!)
log=$work/window.log
QUILLSPIRE_TEST_HOOK=$root/tests/window/hostile_hook.js build/quillspire >"$log" 2>&1 &
app=$!
children+=("$app")
if ! wait_for_line "$log" "QS-HOSTILE done" "$app" 60; then
  echo "hostile book: the page did not report in time" >&2
  exit 1
fi
sleep 1
status=0
if grep "QS-HOSTILE FAIL" "$log" >&2; then status=1; fi
for check in stays anchor-scrolls no-fake-mark no-style image-inert visible; do
  grep -q "QS-HOSTILE PASS $check\$" "$log" || { echo "hostile book: no pass for $check" >&2; status=1; }
done
if grep -v '^port ' "$work/listener.log" >&2; then
  echo "hostile book: the listener on 127.0.0.1:$port was reached" >&2
  status=1
fi
rm -rf "$(dirname "$book")"
[ "$status" -eq 0 ] && echo "hostile book: nothing left the page, nothing reached the listener"
exit "$status"
