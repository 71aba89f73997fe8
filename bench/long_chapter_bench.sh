#!/usr/bin/env bash
# A huge chapter (SPANS spans of one word each, 150,000 make 3.7 MB; the hostile book's
# "Huge chapter") opened from the contents, without notes and then with one note that every
# word holds: from the click to the first frame showing the chapter, the longest gap between
# two frames until the chapter is whole (the page not answering), and the chapter whole with
# its marks. In the real window under Xvfb and in headless chromium through the bridge
# (bench/hooks/long_chapter.js in both). Needs build/quillspire, quillspire-bridge and
# quillspire-invoke, and frontend/node_modules.
#
# Usage: bench/long_chapter_bench.sh   (env: SPANS=150000)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
spans=${SPANS:-150000}
source scripts/lib/window-run.sh
started=$(date +%s)
[ "${1:-}" = "--inside" ] || echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
rerun_under_xvfb 1800 "$0" "$@"

work=$2
export XDG_DATA_HOME=$work/data
mkdir -p "$XDG_DATA_HOME"
invoke() { "$root/build/quillspire-invoke" "$@" 2>/dev/null; }
children=()
cleanup() { for pid in "${children[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT

# Every address of the book names a port where nothing listens.
book=$(node frontend/e2e/support/hostileBook.mjs "http://127.0.0.1:9" "$spans")
invoke import_book "{\"filePath\":\"$book\"}" | grep -q '"completed"' || { echo "import failed" >&2; exit 1; }
echo "huge chapter: $spans spans, $(unzip -p "$book" OEBPS/part4.xhtml | wc -c) bytes"

window_run() {
  openbox >/dev/null 2>&1 &
  local wm=$!
  local log=$work/window.log
  : >"$log"
  QUILLSPIRE_TEST_HOOK=$root/bench/hooks/long_chapter.js "$root/build/quillspire" >"$log" 2>&1 &
  local app=$!
  children+=("$app" "$wm")
  if wait_for_line "$log" "QS-LONG \(result\|FAIL\)" "$app" 900; then
    grep -o "QS-LONG .*" "$log" | head -1 | sed 's/^QS-LONG /  window:   /'
  fi
  kill "$app" "$wm" 2>/dev/null || true
  wait "$app" "$wm" 2>/dev/null || true
}

chromium_run() {
  "$root/build/quillspire-bridge" --port 0 >"$work/bridge.log" 2>/dev/null &
  local bridge=$!
  children+=("$bridge")
  for _ in $(seq 100); do grep -q '^listening on' "$work/bridge.log" && break; sleep 0.1; done
  local url
  url=$(sed -n 's/^listening on \(http[^ ]*\)$/\1/p' "$work/bridge.log")
  # A failed run prints its reason like the window's; the bench goes on.
  { node bench/lib/chromium_page.mjs "$url" bench/hooks/long_chapter.js 900 || true; } |
    sed -n 's/^QS-LONG /  chromium: /p'
  kill "$bridge" 2>/dev/null || true
  wait "$bridge" 2>/dev/null || true
}

echo "without notes:"
window_run
chromium_run
invoke create_note '{"request":{"title":"word","book_id":1,"chapter_index":4,"highlighted_text":"word","annotation_type":"highlight"}}' |
  grep -q '"ok"' || { echo "the note was not made" >&2; exit 1; }
echo "with one note on every word:"
window_run
chromium_run
rm -rf "$(dirname "$book")"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg); took $(($(date +%s) - started)) s"
