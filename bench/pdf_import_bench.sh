#!/usr/bin/env bash
# PDF import against pdftotext alone, on the generated 2,415-page PDF with a text layer, the
# two alternated run by run (pdftotext, import, pdftotext, import ...), median of RUNS:
# pdftotext's time (to /dev/null) and peak memory, the time until import_book answers (its
# acceptance check), the whole import (the call to the "completed" event) and the harness's
# peak memory, each import into a new library. Beside each peak, its split (bench/lib/rss_split.py,
# sampled the same way for both): anonymous memory (heap, arenas, stacks), which the work itself
# makes, and file-backed pages (code and mapped files, clean pages the system can take back).
# Goals: import_book answers within 0.5 s; the whole import at most 0.8 x pdftotext; the
# import's peak memory at most 2 x pdftotext's.
#
# Usage: bench/pdf_import_bench.sh   (env: RUNS=5, PAGES=2415, QS_BENCH_BOOKS)
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
bench_start pdf_import_bench
need python3 pdftotext
need_build "$INVOKE"
runs=${RUNS:-5}
pdf_name=pdf_${PAGES:-2415}_pages.pdf
bench_books "$pdf_name"
pdf=$BOOKS/$pdf_name

pdftotext "$pdf" /dev/null # warm the page cache
# The peak of a harness started as an import's but only answering a call, for scale: the
# import's share is the rest.
read -r idle_anon idle_file idle < <(python3 "$BENCH_PY/idle_peak.py" "$INVOKE" "$WORK" 3)
: >"$WORK/pdftotext"
: >"$WORK/imports"
for _ in $(seq "$runs"); do
  # Timed from its own start to its end, as the import is (rss_split.py's start not counted).
  python3 "$BENCH_PY/rss_split.py" "$WORK/peak" pdftotext "$pdf" /dev/null
  read -r anon file peak _ wall <"$WORK/peak"
  awk -v w="$wall" -v p="$peak" -v an="$anon" -v f="$file" \
    'BEGIN { printf "%.4f %.1f %.1f %.1f\n", w, p / 1024, an / 1024, f / 1024 }' >>"$WORK/pdftotext"
  python3 "$BENCH_PY/import_timing.py" "$INVOKE" "$WORK" 1 "$pdf" >>"$WORK/imports"
done

if grep -v ' completed$' "$WORK/imports" >&2; then
  echo "pdf_import_bench: an import did not complete" >&2
  exit 1
fi
reference=$(awk '{ print $1 }' "$WORK/pdftotext" | median)
reference_peak=$(awk '{ print $2 }' "$WORK/pdftotext" | median)
answer=$(awk '{ print $2 }' "$WORK/imports" | median)
parsed=$(awk '{ print $4 }' "$WORK/imports" | median)
total=$(awk '{ print $6 }' "$WORK/imports" | median)
peak=$(awk '{ print $8 }' "$WORK/imports" | median)
anon=$(awk '{ print $10 }' "$WORK/imports" | median)
file=$(awk '{ print $12 }' "$WORK/imports" | median)
reference_anon=$(awk '{ print $3 }' "$WORK/pdftotext" | median)
reference_file=$(awk '{ print $4 }' "$WORK/pdftotext" | median)
speed=$(awk -v t="$total" -v r="$reference" 'BEGIN { printf "%.2f", t / r }')
memory=$(awk -v p="$peak" -v r="$reference_peak" 'BEGIN { printf "%.2f", p / r }')
echo "$pdf_name ($(stat -c %s "$pdf") bytes), median of $runs alternated runs (load $(load1)):"
awk -v r="$reference" -v rp="$reference_peak" -v a="$answer" -v av="$(verdict "$answer" '<=' 0.5)" \
  -v s="$parsed" -v t="$total" -v x="$speed" -v xv="$(verdict "$speed" '<=' 0.8)" -v p="$peak" \
  -v m="$memory" -v mv="$(verdict "$memory" '<=' 2)" -v i="$idle" -v an="$anon" -v f="$file" \
  -v ran="$reference_anon" -v rf="$reference_file" -v ian="$idle_anon" -v ifl="$idle_file" 'BEGIN {
  printf "  pdftotext alone            %8.3f s, peak %.0f MiB\n", r, rp
  printf "  import_book answered in    %8.3f s   (goal <= 0.5 s: %s)\n", a, av
  printf "  store began after          %8.3f s   (then %.3f s, beside the parse)\n", s, t - s
  printf "  whole import               %8.3f s   = %.2f x pdftotext (goal <= 0.8: %s)\n", t, x, xv
  printf "  peak memory of the harness %8.0f MiB = %.2f x pdftotext (goal <= 2: %s)\n", p, m, mv
  printf "    of it anonymous (heap)   %8.1f MiB = %.2f x pdftotext (%.1f)\n", an, an / ran, ran
  printf "    file-backed (code, maps) %8.1f MiB = %.2f x pdftotext (%.1f)\n", f, f / rf, rf
  printf "  (an idle harness           %8.0f MiB: %.1f anonymous, %.1f file-backed)\n", i / 1024,
    ian / 1024, ifl / 1024
}'
