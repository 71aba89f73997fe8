#!/usr/bin/env bash
# A hostile book in the real window under Xvfb: its chapters' links, form, remote images,
# style sheets, media, backgrounds, disguised styles (custom properties, escapes) and SVG
# paint name a listener on 127.0.0.1, which must receive nothing (no connection, no request);
# the page must stay where it is; take-over markup must cover none of its controls; a huge
# chapter must show whole with a mark on every word; after each chapter "Back to Library"
# must answer a real mouse click (xdotool); the page's content-security policy must refuse an
# injected image and fetch. Never longer than ~180 s.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
source scripts/lib/window-run.sh
start_window_test 180 "$0" "$@"

node tests/window/listener.mjs >"$work/listener.log" 2>&1 &
children+=($!)
for _ in $(seq 50); do grep -q '^port ' "$work/listener.log" && break; sleep 0.1; done
port=$(sed -n 's/^port //p' "$work/listener.log")
[ -n "$port" ] || { echo "hostile book: the listener did not start" >&2; exit 1; }

# The huge chapter (the fifth) holds 16,000 words; one note marks every one of them.
book=$(node frontend/e2e/support/hostileBook.mjs "http://127.0.0.1:$port" 16000)
build/quillspire-invoke import_book "{\"filePath\":\"$book\"}" 2>/dev/null | grep -q '"completed"' || {
  echo "hostile book: the import failed" >&2
  exit 1
}
build/quillspire-invoke create_note '{"request":{"title":"word","book_id":1,"chapter_index":4,"highlighted_text":"word","annotation_type":"highlight"}}' 2>/dev/null |
  grep -q '"ok"' || { echo "hostile book: the note was not made" >&2; exit 1; }

openbox >/dev/null 2>&1 &
children+=($!)
log=$work/window.log
hook=$work/hook.js
{ echo "window.QS_LISTENER_PORT = $port;"; cat tests/window/hostile_hook.js; } >"$hook"
QUILLSPIRE_TEST_HOOK=$hook build/quillspire >"$log" 2>&1 &
app=$!
children+=("$app")

# Each "QS-HOSTILE click X Y" of the page is answered with a real click at that point.
clicked=0
click_when_asked() {
  local asks
  asks=$(grep -c 'QS-HOSTILE click ' "$log" || true)
  while [ "$clicked" -lt "$asks" ]; do
    clicked=$((clicked + 1))
    read -r x y < <(grep -o 'QS-HOSTILE click [0-9]* [0-9]*' "$log" | sed -n "${clicked}p" | cut -d' ' -f3,4)
    local window
    window=$(xdotool search --onlyvisible --name '^Quillspire' | head -1)
    xdotool mousemove --window "$window" "$x" "$y" click 1
  done
}
for _ in $(seq 1500); do
  grep -q "QS-HOSTILE done" "$log" && break
  kill -0 "$app" 2>/dev/null || break
  click_when_asked
  sleep 0.1
done
if ! grep -q "QS-HOSTILE done" "$log"; then
  cat "$log" >&2
  echo "hostile book: the page did not report in time" >&2
  exit 1
fi
sleep 1
status=0
if grep "QS-HOSTILE FAIL" "$log" >&2; then status=1; fi
for check in stays anchor-scrolls no-fake-mark no-style image-inert visible styles-clean \
  svg-own-paint svg-clean no-top-layer root-not-fixed not-covered huge-marks-follow huge-clean \
  back-styles back-svg back-takeover back-huge policy-refuses-image policy-refuses-fetch; do
  grep -q "QS-HOSTILE PASS $check\$" "$log" || { echo "hostile book: no pass for $check" >&2; status=1; }
done
if grep -v '^port ' "$work/listener.log" >&2; then
  echo "hostile book: the listener on 127.0.0.1:$port was reached" >&2
  status=1
fi
rm -rf "$(dirname "$book")"
[ "$status" -eq 0 ] && echo "hostile book: nothing left the page, nothing reached the listener, nothing covered it"
exit "$status"
