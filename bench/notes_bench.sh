#!/usr/bin/env bash
# Notes sidebar and panel benchmark: seeds a library of NOTES notes (20 tags, two books, nine
# of ten notes in the book that is opened) through `quillspire-invoke --batch`, starts the
# test bridge on it and measures in headless chromium (bench/notes_page_bench.mjs): the
# sidebar listing the book's notes, a typed query answered after its 300 ms delay and drawn,
# and opening a note in the panel; then the same with one more note of a megabyte, a
# 10,000-character title and 200 tags. Prints the median and the worst of RUNS runs of each.
#
# Usage: bench/notes_bench.sh   (env: NOTES=10000 RUNS=9 BUILD=build QUILLSPIRE_CORPUS=...)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-$ROOT/build}
INVOKE=$BUILD/quillspire-invoke
NOTES=${NOTES:-10000}
export RUNS=${RUNS:-9}
CORPUS=${QUILLSPIRE_CORPUS:-$ROOT/tests/fixtures/books}
for tool in "$INVOKE" "$BUILD/quillspire-bridge"; do
  [ -x "$tool" ] || { echo "notes_bench: build $tool first" >&2; exit 2; }
done
[ -d "$CORPUS" ] || { echo "notes_bench: no corpus at $CORPUS" >&2; exit 2; }
[ -d "$ROOT/frontend/node_modules" ] || { echo "notes_bench: run npm ci in frontend first" >&2; exit 2; }

# A memory file system keeps the seeding's thousands of commits off the disk's flush time.
WORK=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
bridge=
cleanup() {
  [ -n "$bridge" ] && kill "$bridge" 2>/dev/null && wait "$bridge" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
export XDG_DATA_HOME=$WORK/xdg

echo "importing two books ..." >&2
for book in txt_en_pride-and-prejudice.txt epub2_pandoc_emma_cover.epub; do
  "$INVOKE" import_book "{\"filePath\":\"$CORPUS/$book\"}" 2>/dev/null | grep -q '"status":"completed"' ||
    { echo "notes_bench: importing $book failed" >&2; exit 1; }
done

# Note i: in book 1 but every tenth, in one of its first 40 chapters; a category for three of
# four; one or two of the 20 tags; every 100th mentions "labyrinth".
echo "seeding $NOTES notes through quillspire-invoke --batch ..." >&2
start=$EPOCHREALTIME
awk -v n="$NOTES" '
  BEGIN {
    for (t = 1; t <= 20; t++)
      printf "{\"id\":\"tag%d\",\"cmd\":\"create_tag\",\"args\":{\"name\":\"topic-%02d\",\"color\":null}}\n", t, t
    for (i = 1; i <= n; i++) {
      book = (i % 10 == 0) ? 2 : 1
      content = "Reading note " i " on the argument of part " (i % 11) ": memory and time" \
        (i % 100 == 1 ? ", like a labyrinth" : "") "."
      category = (i % 4 == 0) ? "" : ",\"category_id\":" (i % 4)
      tags = (i % 3 == 0) ? "[" (1 + i % 20) "," (1 + (i + 7) % 20) "]" : "[" (1 + i % 20) "]"
      printf "{\"id\":%d,\"cmd\":\"create_note\",\"args\":{\"request\":{\"title\":\"Note %d\",\"content\":\"%s\",\"highlighted_text\":\"passage %d of the chapter\",\"book_id\":%d,\"chapter_index\":%d%s,\"tag_ids\":%s}}}\n", i, i, content, i, book, i % 40, category, tags
    }
  }' | "$INVOKE" --batch | grep -c '"ok"' >"$WORK/created"
echo "seeded $(cat "$WORK/created") records in $(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN{printf "%.1f", b - a}') s" >&2

"$BUILD/quillspire-bridge" --port 0 >"$WORK/bridge.log" 2>/dev/null &
bridge=$!
for _ in $(seq 100); do
  grep -q '^listening on' "$WORK/bridge.log" && break
  sleep 0.1
done
url=$(sed -n 's/^listening on \(http[^ ]*\)$/\1/p' "$WORK/bridge.log")
[ -n "$url" ] || { echo "notes_bench: the bridge did not start" >&2; exit 1; }

node "$ROOT/bench/notes_page_bench.mjs" "$url" "$NOTES"
