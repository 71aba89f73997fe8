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
# A memory file system keeps the seeding's thousands of commits off the disk's flush time.
if [ -d /dev/shm ]; then BENCH_TMP=${BENCH_TMP:-/dev/shm}; fi
source "$(dirname "$0")/lib/common.sh"
bench_start notes_bench
NOTES=${NOTES:-10000}
export RUNS=${RUNS:-9}
need node
need_build "$INVOKE" "$BUILD/quillspire-bridge"
find_corpus
[ -d "$BENCH_ROOT/frontend/node_modules" ] || { echo "notes_bench: run npm ci in frontend first" >&2; exit 2; }

source "$BENCH_PY/bridge.sh"
trap 'bridge_stop; bench_end' EXIT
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

bridge_start
node "$BENCH_ROOT/bench/notes_page_bench.mjs" "$BRIDGE_URL" "$NOTES"
bridge_stop
