#!/usr/bin/env bash
# PDF import against pdftotext alone, on the generated 2,415-page PDF with a text layer:
# median of 5 of pdftotext (to /dev/null), of the time until import_book answers (its
# acceptance check) and of the whole import (the call to the "completed" event), each import
# into a new library. Goals: import_book answers within 0.5 s; the whole import at most
# 0.8 x pdftotext.
#
# Usage: bench/pdf_import_bench.sh   (env: RUNS=5, PAGES=2415, QS_BENCH_BOOKS)
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
bench_start pdf_import_bench
need python3 pdftotext /usr/bin/time
need_build "$INVOKE"
runs=${RUNS:-5}
pdf_name=pdf_${PAGES:-2415}_pages.pdf
bench_books "$pdf_name"
pdf=$BOOKS/$pdf_name

pdftotext "$pdf" /dev/null # warm the page cache
for _ in $(seq "$runs"); do
  start=$EPOCHREALTIME
  pdftotext "$pdf" /dev/null
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.4f\n", b - a }'
done >"$WORK/pdftotext"
python3 "$BENCH_PY/import_timing.py" "$INVOKE" "$WORK" "$runs" "$pdf" >"$WORK/imports"

if grep -v ' completed$' "$WORK/imports" >&2; then
  echo "pdf_import_bench: an import did not complete" >&2
  exit 1
fi
reference=$(median <"$WORK/pdftotext")
answer=$(awk '{ print $2 }' "$WORK/imports" | median)
parsed=$(awk '{ print $4 }' "$WORK/imports" | median)
total=$(awk '{ print $6 }' "$WORK/imports" | median)
peak=$(awk '{ print $8 }' "$WORK/imports" | median)
echo "$pdf_name ($(stat -c %s "$pdf") bytes), median of $runs:"
awk -v r="$reference" -v a="$answer" -v s="$parsed" -v t="$total" -v p="$peak" 'BEGIN {
  printf "  pdftotext alone          %8.3f s\n", r
  printf "  import_book answered in  %8.3f s   (goal <= 0.5 s)\n", a
  printf "  parse ended after        %8.3f s   (store phase %.3f s)\n", s, t - s
  printf "  whole import             %8.3f s   = %.2f x pdftotext (goal <= 0.8)\n", t, t / r
  printf "  peak memory of the harness %6.0f MiB\n", p
}'
