#!/usr/bin/env bash
# Reading benchmark in the real window under Xvfb: a click on a book's card to the first
# chapter's text painted (Emma EPUB, Debian policy EPUB); a click on the card of the same books
# with a saved place (chapter SAVED_CHAPTER, halfway down it) to that chapter painted at its
# saved offset; a change to a chapter not loaded yet (Emma, chapters of 11-21 KB) to its text
# painted; and the note marks of a 1 MB chapter with 500 notes (the page's own user-timing
# entry around the decoration). Each after one warm-up run; prints every run and the median
# of RUNS.
# Goals: first chapter painted < 150 ms (Emma) and < 400 ms (policy manual); at its saved
# place <= 150 ms (Emma) and <= 300 ms (policy manual); a chapter change < 100 ms; the marks
# < 200 ms.
#
# With TRACE=1, every command's time and, per opening, its timeline from the click: the
# commands sent and answered (with the answer's size), the page's thread busy for more than a
# frame, the chapter in the document, the frames, the page's user-timing entries (the chapter
# sanitised, inserted, marked).
#
# Usage: bench/reading_bench.sh   (env: RUNS=5, SAVED_CHAPTER=5, TRACE=1)
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
source "$BENCH_ROOT/scripts/lib/window-run.sh"
rerun_under_xvfb 1200 "$0" "$@"
bench_start reading_bench
source "$BENCH_PY/window.sh"
need python3 openbox
need_build "$INVOKE" "$BUILD/quillspire"
find_corpus
root=$BENCH_ROOT
corpus=$CORPUS
work=$WORK
runs=${RUNS:-5}
export XDG_DATA_HOME=$work/data
mkdir -p "$XDG_DATA_HOME"
invoke() { "$INVOKE" "$@" 2>/dev/null; }

# The books, imported through the harness into the data directory the window will use.
for book in epub2_pandoc_emma_cover.epub epub3_debian-policy.epub; do
  invoke import_book "{\"filePath\":\"$corpus/$book\"}" >/dev/null
done

# One chapter of about 1 MB (long paragraphs only, so the text parser keeps it whole) and 500
# notes on passages of it, made through the harness.
python3 - "$work/marks-bench.txt" "$work/notes.jsonl" <<'PY'
import json, random, sys
random.seed(7)
words = ["".join(random.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(random.randint(2, 9)))
         for _ in range(3000)]
paragraphs, size = [], 0
while size < 1_000_000:
    p = " ".join(random.choice(words) for _ in range(random.randint(60, 90)))
    p = p[0].upper() + p[1:] + "."
    paragraphs.append(p)
    size += len(p) + 2
open(sys.argv[1], "w").write("\n\n".join(paragraphs) + "\n")
with open(sys.argv[2], "w") as out:
    for i in range(500):
        tokens = random.choice(paragraphs).split(" ")
        start = random.randint(0, len(tokens) - 8)
        text = " ".join(tokens[start:start + random.randint(3, 8)]).rstrip(".")
        request = {"title": text[:20], "content": "", "book_id": 3, "chapter_index": 0,
                   "highlighted_text": text,
                   "annotation_type": "highlight" if i % 2 else "underline"}
        out.write(json.dumps({"id": i, "cmd": "create_note", "args": {"request": request}}) + "\n")
PY
invoke import_book "{\"filePath\":\"$work/marks-bench.txt\"}" >/dev/null
invoke get_book_details '{"id":3}' | grep -q '"id":"' || { echo "marks book not parsed" >&2; exit 1; }
invoke --batch <"$work/notes.jsonl" | grep -c '"ok"' | sed 's/^/notes created: /'

hook=$work/hook.js
{
  echo 'const QS_BOOKS = ["Emma", "Debian Policy Manual"];'
  echo "const QS_SAVED_CHAPTER = ${SAVED_CHAPTER:-5};"
  echo 'const QS_CHANGE_BOOK = "Emma";'
  echo 'const QS_MARKS_BOOK = "marks-bench";'
  echo "const QS_RUNS = $runs;"
  [ -z "${TRACE:-}" ] || echo "const QS_TRACE = true;"
  cat "$root/bench/reading_hook.js"
} >"$hook"
openbox >/dev/null 2>&1 &
WINDOW_HELPERS+=("$!")
log=$work/window.log
window_start "$hook" "$log"
if ! wait_for_line "$log" "QS-READ done" "$WINDOW_PID" 900; then
  echo "the page did not finish" >&2
  exit 1
fi
window_stop
if grep "QS-READ FAIL" "$log" >&2; then exit 1; fi
[ -z "${TRACE:-}" ] || grep "QS-READ" "$log"

report() { # KIND LABEL FILTER GOAL_OP GOAL_MS
  local lines value
  lines=$(grep "QS-READ $1 $3" "$log" | sed 's/.*QS-READ //')
  echo "$lines" | sed 's/^/  /'
  value=$(echo "$lines" | awk '{ print $NF }' | median)
  echo "$2, median of $runs: $value ms (goal $4 $5 ms: $(verdict "$value" "$4" "$5"))"
}
echo "load $(load1)"
report open "click on the Emma card to the first chapter painted" '"Emma"' '<' 150
report open "click on the Debian policy card to the first chapter painted" '"Debian Policy Manual"' '<' 400
report saved "click on the Emma card to its saved place painted" '"Emma"' '<=' 150
report saved "click on the Debian policy card to its saved place painted" '"Debian Policy Manual"' '<=' 300
report change "change to an unloaded Emma chapter to its text painted" '' '<' 100
report marks "marks of a 1 MB chapter with 500 notes" '' '<' 200
