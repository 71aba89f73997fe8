#!/usr/bin/env bash
# Per-command cost inside one harness session (bench/lib/command_cost.py: each call timed from
# its line to its answer, one after the other), median of 21 calls, on the disk:
#   a library of 1,000 books: a trivial command (get_tags), get_reading_progress, get_books,
#     beside the same statements (and a one-statement form) in Python's sqlite3;
#   a library with the Debian policy manual and two books of one 1 MiB chapter (EPUB markup
#     and plain-text blocks): get_book_details of the manual, each 1 MiB chapter.
# Goals: trivial < 1 ms; get_book_details of the manual < 2 ms; get_books < 2 x Python's
# sqlite3; a 1 MB chapter < 50 ms.
#
# Usage: bench/command_cost_bench.sh   (env: RUNS=21, BOOKS_IN_LIBRARY=1000, QS_BENCH_BOOKS)
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
bench_start command_cost_bench
need python3 sqlite3
need_build "$INVOKE"
find_corpus
runs=${RUNS:-21}
count=${BOOKS_IN_LIBRARY:-1000}
bench_books chapter_1mb.epub chapter_1mb.txt

echo "seeding $count books and importing the policy manual and the 1 MiB chapters ..." >&2
XDG_DATA_HOME=$WORK/many INVOKE=$INVOKE python3 "$BENCH_ROOT/bench/gen/seed_library.py" \
  "$count" "$WORK/many-files" >/dev/null
python3 "$BENCH_PY/import_all.py" "$INVOKE" "$WORK/few" "$CORPUS/epub3_debian-policy.epub" \
  "$BOOKS/chapter_1mb.epub" "$BOOKS/chapter_1mb.txt" >"$WORK/few-ids"
book_of() { awk -v f="$1" '$3 ~ f { print $1 }' "$WORK/few-ids"; }
first_chapter() {
  sqlite3 "$WORK/few/com.quillspire.app/library.db" \
    "SELECT id FROM chapters WHERE book_id = $1 ORDER BY chapter_index LIMIT 1"
}
policy=$(book_of debian-policy)
html_book=$(book_of chapter_1mb.epub)
text_book=$(book_of chapter_1mb.txt)

case_line() { printf '{"name":"%s","cmd":"%s","args":%s}\n' "$@"; }
{
  case_line "trivial (get_tags)" get_tags '{}'
  case_line "get_reading_progress" get_reading_progress '{"bookId":2}'
  case_line "get_books ($count books)" get_books '{}'
} >"$WORK/many-cases"
{
  case_line "trivial (get_tags)" get_tags '{}'
  case_line "get_book_details (policy manual)" get_book_details "{\"id\":$policy}"
  case_line "1 MiB chapter, EPUB markup" get_chapter_content \
    "{\"bookId\":$html_book,\"chapterId\":$(first_chapter "$html_book")}"
  case_line "1 MiB chapter, text blocks" get_chapter_content \
    "{\"bookId\":$text_book,\"chapterId\":$(first_chapter "$text_book")}"
} >"$WORK/few-cases"

chapters=$(sqlite3 "$WORK/few/com.quillspire.app/library.db" "SELECT COUNT(*) FROM chapters WHERE book_id = $policy")
echo "median of $runs calls in one session (the policy manual has $chapters chapters)"
printf '  %-36s %10s %12s  %s\n' call ms "answer B" goal
goal_of() { # NAME MS
  case $1 in
    trivial*) echo "< 1 ms: $(verdict "$2" '<' 1)" ;;
    get_book_details*) echo "< 2 ms: $(verdict "$2" '<' 2)" ;;
    *chapter*) echo "< 50 ms: $(verdict "$2" '<' 50)" ;;
    get_books*) echo "< 2 x Python (below)" ;;
  esac
}
for library in many few; do
  python3 "$BENCH_PY/command_cost.py" "$INVOKE" "$WORK/$library" "$runs" "$WORK/$library-cases" |
    while IFS=$'\t' read -r name ms bytes _; do
      printf '  %-36s %10.3f %12s  %s\n' "$name" "$ms" "$bytes" "$(goal_of "$name" "$ms")"
      if [[ $name == get_books* ]]; then echo "$ms" >"$WORK/get_books_ms"; fi
    done
done
python3 "$BENCH_PY/get_books_sqlite.py" "$WORK/many/com.quillspire.app/library.db" "$runs" |
  while IFS=$'\t' read -r name ms; do
    ratio=$(awk -v m="$ms" -v h="$(cat "$WORK/get_books_ms")" 'BEGIN { printf "%.1f", h / m }')
    awk -v n="$name" -v m="$ms" -v r="$ratio" -v v="$(verdict "$ratio" '<' 2)" \
      'BEGIN { printf "  %-36s %10.3f %12s  get_books = %s x this (goal < 2: %s)\n", "Python sqlite3, " n, m, "", r, v }'
  done
echo "(load $(load1))"
