#!/usr/bin/env bash
# Frame gaps of the real window under Xvfb while imports run (bench/hooks/frame_gap.js): the
# page imports the generated 19 MB text, the 2,415-page PDF and the 7 MB EPUB and issues a
# synchronous command every 200 ms until they end; then it asks for a chapter of 1 MiB.
# Prints, per phase (idle, imports, chapter), the frames seen, the longest gap between two
# frames, the gaps over 50 and over 100 ms, and the slowest answer of a synchronous command;
# then the longest gaps over 50 ms with what came before each (events, answers, the page's
# changes, a busy page thread).
# Also the distribution of the gaps per phase: percentiles and counts by size.
# Goals: no gap over 100 ms while imports run; the 1 MiB chapter answered in under 50 ms.
#
# BOOKS_IN_LIBRARY=N seeds N small books first, so that the page reloads a large library at
# every import's end. RUNS=N asks for the chapter N times (5) and prints each answer and their
# median; IMPORTS=0 leaves the imports out (the chapter alone, at once). REPAINTS=N first moves
# the whole grid by one pixel N times on the idle page (0), as a card added at the front moves
# every card, and prints what one such repaint costs the page's thread (median, min, max).
#
# Usage: bench/frame_gap_bench.sh   (env: QS_BENCH_BOOKS, BOOKS_IN_LIBRARY=0, RUNS=5, IMPORTS=1,
#        REPAINTS=0)
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
source "$BENCH_ROOT/scripts/lib/window-run.sh"
rerun_under_xvfb 1800 "$0" "$@"
bench_start frame_gap_bench
source "$BENCH_PY/window.sh"
need python3 sqlite3
need_build "$INVOKE" "$BUILD/quillspire"
bench_books en_19mb.txt pdf_2415_pages.pdf epub_7mb.epub chapter_1mb.epub
export XDG_DATA_HOME=$WORK/data

if [ "${BOOKS_IN_LIBRARY:-0}" -gt 0 ]; then
  echo "seeding $BOOKS_IN_LIBRARY books ..." >&2
  INVOKE=$INVOKE python3 "$BENCH_ROOT/bench/gen/seed_library.py" "$BOOKS_IN_LIBRARY" "$WORK/files" >&2
fi
python3 "$BENCH_PY/import_all.py" "$INVOKE" "$XDG_DATA_HOME" "$BOOKS/chapter_1mb.epub" >"$WORK/ids"
book=$(awk '{ print $1 }' "$WORK/ids")
chapter=$(sqlite3 "$XDG_DATA_HOME/com.quillspire.app/library.db" "SELECT MIN(id) FROM chapters WHERE book_id = $book")
imports=
if [ "${IMPORTS:-1}" != 0 ]; then
  imports=$(printf '"%s",' "$BOOKS/en_19mb.txt" "$BOOKS/pdf_2415_pages.pdf" "$BOOKS/epub_7mb.epub")
fi
make_hook "$WORK/hook.js" \
  "const QS_CONFIG = { imports: [${imports%,}], bookId: $book, chapter: { bookId: $book, chapterId: $chapter }, chapterRuns: ${RUNS:-5}, repaints: ${REPAINTS:-0} };" \
  "$BENCH_ROOT/bench/hooks/frame_gap.js"

log=$WORK/window.log
window_start "$WORK/hook.js" "$log"
window_wait "$log" DONE 900
window_stop
printf '%-8s %8s %14s %10s %10s %18s\n' phase frames "longest gap ms" "over 50" "over 100" "slowest sync ms"
sed -n 's/.*QS-PHASE //p' "$log" | while read -r name frames gap over50 over100 slowest; do
  printf '%-8s %8s %14s %10s %10s %18s\n' "$name" "$frames" "$gap" "$over50" "$over100" "$slowest"
done
echo "gap distribution (ms):"
printf '  %-8s %7s %7s %7s %7s   %7s %7s %7s %7s %7s\n' phase p50 p90 p99 max "<=17" "17-33" "33-50" "50-100" ">100"
sed -n 's/.*QS-DIST //p' "$log" | while read -r name p50 p90 p99 max b1 b2 b3 b4 b5; do
  printf '  %-8s %7s %7s %7s %7s   %7s %7s %7s %7s %7s\n' "$name" "$p50" "$p90" "$p99" "$max" "$b1" "$b2" "$b3" "$b4" "$b5"
done
if grep -q "QS-REPAINT " "$log"; then
  read -r cards median least most < <(sed -n 's/.*QS-REPAINT //p' "$log")
  echo "whole grid repainted ($cards cards, ${REPAINTS} times): median $median ms, min $least, max $most"
fi
read -r completed failed answer < <(sed -n 's/.*QS-IMPORTS //p' "$log")
echo "imports: $completed completed, $failed failed; slowest import_book answer ${answer} ms"
chapters=$(sed -n 's/.*QS-CHAPTER //p' "$log")
chapter_median=$(echo "$chapters" | median)
echo "1 MiB chapter answers ms: $(echo $chapters); median of ${RUNS:-5}: $chapter_median"
if grep -q "QS-GAP " "$log"; then
  echo "longest gaps (phase, at ms of the page's clock, gap ms; then what came before, in ms before the frame):"
  sed -n 's/.*QS-GAP //p' "$log"
fi
read -r _ _ import_gap _ import_over100 _ < <(sed -n 's/.*QS-PHASE \(imports .*\)/\1/p' "$log")
echo "goals (load $(load1)): no gap over 100 ms while imports run: longest ${import_gap} ms, ${import_over100} over:" \
  "$(verdict "${import_gap:-}" '<=' 100); the 1 MiB chapter answered in under 50 ms: $(verdict "$chapter_median" '<' 50)"
