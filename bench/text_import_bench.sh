#!/usr/bin/env bash
# Plain-text import against a plain Python importer (bench/lib/plain_importer.py: decode,
# paragraphs, one transaction into tables of the same shape), each import into a new library,
# the two alternated run by run (program, Python, program, Python ...):
#   the generated 10 MB Chinese text in UTF-8 and in GBK, median of RUNS each;
#   every size of SIZES (1 to 100 MB, UTF-8), median of 3 a size: seconds against Python's,
#   seconds per MB against the smallest size's (linearity), and the peak memory of both: the
#   harness's peak above an idle harness, per byte of the file, and above a harness that
#   imported a book of a few bytes (the import's fixed cost: mostly the code of the parser,
#   ICU, PCRE2 and SQLite's write paths faulted in, about 1.8 MiB, which no book adds to).
# Under each row, the peaks split (bench/lib/rss_split.py, sampled the same way for both):
# anonymous memory (heap, arenas, stacks), which the import itself makes, and file-backed pages
# (code and mapped files: clean pages the system can take back), against the Python importer's.
# Goals: at most 0.4 x the Python importer, and a peak at most 2 x the file, at every size.
#
# The 10 MB lines also show the median time to the "saving" event, when the store begins (a
# book with chapter headings is then stored while the rest of it is parsed), and the rest of
# the import after it.
#
# Usage: bench/text_import_bench.sh   (env: RUNS=5, SIZES="1 10 100", QS_BENCH_BOOKS)
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
bench_start text_import_bench
need python3
need_build "$INVOKE"
runs=${RUNS:-5}
sizes=(${SIZES:-1 10 100})
names=(zh_10mb_utf8.txt zh_10mb_gbk.txt)
for size in "${sizes[@]}"; do names+=("zh_${size}mb_utf8.txt"); done
bench_books "${names[@]}"

# A library to copy the tables from; the peak memory of a harness started as an import's is
# but only answering a call, median of 3 (in MiB with its fraction: the 1 MB book's figure per
# byte moves by a tenth with each tenth of a MiB).
XDG_DATA_HOME=$WORK/template "$INVOKE" get_tags >/dev/null
template=$WORK/template/com.quillspire.app/library.db
read -r idle_anon idle_file idle_kib < <(python3 "$BENCH_PY/idle_peak.py" "$INVOKE" "$WORK" 3)
idle=$(awk -v k="$idle_kib" 'BEGIN { printf "%.1f", k / 1024 }')
# The peak of an import of a book of a few bytes, median of 3.
printf '第一章\n\n正文。\n' >"$WORK/tiny.txt"
fixed=$(python3 "$BENCH_PY/import_timing.py" "$INVOKE" "$WORK" 3 "$WORK/tiny.txt" | awk '{ print $8 }' | median)

# python_run FILE: "SECONDS PEAK ANON FILE CPU" (MiB, processor seconds) of one run of the
# Python importer.
python_run() {
  rm -f "$WORK/plain.db"
  local seconds anon file peak cpu
  seconds=$(python3 "$BENCH_PY/rss_split.py" "$WORK/python-peak" \
    python3 "$BENCH_PY/plain_importer.py" "$template" "$1" "$WORK/plain.db" | awk '{ print $1 }')
  read -r anon file peak cpu _ <"$WORK/python-peak"
  echo "$seconds $((peak / 1024)) $((anon / 1024)) $((file / 1024)) $cpu"
}

# import_run FILE: "TOTAL PEAK PARSED ANON FILE CPU" of one import through the harness.
import_run() {
  python3 "$BENCH_PY/import_timing.py" "$INVOKE" "$WORK" 1 "$1" | tee -a "$WORK/all" |
    awk '{ print $6, $8, $4, $10, $12, $14 }'
}

# alternated FILE N OUT: N rounds of one import and one Python run; OUT holds one line a
# round: "TOTAL PEAK PARSED ANON FILE CPU PYTHON_SECONDS PYTHON_PEAK PYTHON_ANON PYTHON_FILE
# PYTHON_CPU".
alternated() {
  : >"$3"
  for _ in $(seq "$2"); do
    echo "$(import_run "$1") $(python_run "$1")" >>"$3"
  done
}

col() { awk -v c="$1" '{ print $c }' "$2" | median; }

# split_line ROUNDS: the medians of the peaks' anonymous and file-backed parts and of the
# processor seconds, the import's against the Python importer's.
split_line() {
  awk -v a="$(col 4 "$1")" -v f="$(col 5 "$1")" -v pa="$(col 9 "$1")" -v pf="$(col 10 "$1")" \
    -v c="$(col 6 "$1")" -v pc="$(col 11 "$1")" -v ia="$idle_anon" -v if_="$idle_file" 'BEGIN {
    printf "    split: anonymous %.1f MiB (Python %.0f, %.2f x), file-backed %.1f MiB (Python %.0f, %.2f x);", a, pa, a / pa, f, pf, f / pf
    printf " idle harness %.1f + %.1f; processor s %.3f (Python %.3f, %.2f x)\n", ia / 1024, if_ / 1024, c, pc, c / pc }'
}

# per_byte PEAK BASE FILE: the peak above BASE MiB per byte of FILE.
per_byte() {
  awk -v p="$1" -v b="$2" -v m="$(stat -c %s "$3")" 'BEGIN { printf "%.2f", (p - b) / (m / 1048576) }'
}

echo "== 10 MB Chinese text, median of $runs alternated runs (peak: the harness's, then per byte of"
echo "   the file above an idle harness (${idle} MiB) and above an import of a few bytes (${fixed} MiB))"
printf '  %-18s %10s %10s %8s  %-22s %-26s %8s %7s %-8s %7s %-8s %s\n' file "import s" "python s" ratio \
  "goal <= 0.4 x Python" "to saving s, then s" "peak MiB" "> idle" "<= 2" "> fixed" "<= 2" load
for name in zh_10mb_utf8.txt zh_10mb_gbk.txt; do
  alternated "$BOOKS/$name" "$runs" "$WORK/ten"
  core=$(col 1 "$WORK/ten")
  peak=$(col 2 "$WORK/ten")
  parsed=$(col 3 "$WORK/ten")
  plain=$(col 7 "$WORK/ten")
  ratio=$(awk -v c="$core" -v p="$plain" 'BEGIN { printf "%.2f", c / p }')
  above_idle=$(per_byte "$peak" "$idle" "$BOOKS/$name")
  above_fixed=$(per_byte "$peak" "$fixed" "$BOOKS/$name")
  awk -v n="$name" -v c="$core" -v p="$plain" -v r="$ratio" -v s="$parsed" -v v="$(verdict "$ratio" '<=' 0.4)" \
    -v pk="$peak" -v ai="$above_idle" -v aiv="$(verdict "$above_idle" '<=' 2)" -v af="$above_fixed" \
    -v afv="$(verdict "$above_fixed" '<=' 2)" -v l="$(load1)" 'BEGIN {
      printf "  %-18s %10.3f %10.3f %8.2f  %-22s %-26s %8.0f %7.2f %-8s %7.2f %-8s %s\n", n, c, p, r, v,
        sprintf("%.3f, %.3f", s, c - s), pk, ai, aiv, af, afv, l }'
  split_line "$WORK/ten"
done

echo "== every size, median of 3 alternated runs (peak per byte of the file above the ${idle} MiB of an"
echo "   idle harness, and above the ${fixed} MiB of an import of a few bytes)"
printf '  %-20s %7s %9s %9s %6s %-8s %9s %7s %9s %10s %-8s %7s %-8s %9s %s\n' file MB "import s" "python s" ratio \
  "<= 0.4" "s per MB" "vs 1st" "peak MiB" "> idle" "<= 2" "> fixed" "<= 2" "py MiB" load
base=""
for size in "${sizes[@]}"; do
  file=$BOOKS/zh_${size}mb_utf8.txt
  alternated "$file" 3 "$WORK/size"
  seconds=$(col 1 "$WORK/size")
  peak=$(col 2 "$WORK/size")
  plain=$(col 7 "$WORK/size")
  plain_peak=$(col 8 "$WORK/size")
  mb=$(stat -c %s "$file" | awk '{ print $1 / 1e6 }')
  per_mb=$(awk -v s="$seconds" -v m="$mb" 'BEGIN { print s / m }')
  base=${base:-$per_mb}
  ratio=$(awk -v c="$seconds" -v p="$plain" 'BEGIN { printf "%.2f", c / p }')
  added=$(per_byte "$peak" "$idle" "$file")
  above_fixed=$(per_byte "$peak" "$fixed" "$file")
  awk -v n="$(basename "$file")" -v m="$mb" -v s="$seconds" -v py="$plain" -v r="$ratio" \
    -v rv="$(verdict "$ratio" '<=' 0.4)" -v pm="$per_mb" -v b="$base" -v p="$peak" -v a="$added" \
    -v av="$(verdict "$added" '<=' 2)" -v af="$above_fixed" -v afv="$(verdict "$above_fixed" '<=' 2)" \
    -v pp="$plain_peak" -v l="$(load1)" 'BEGIN {
      printf "  %-20s %7.1f %9.3f %9.3f %6.2f %-8s %9.3f %7.2f %9.0f %10.2f %-8s %7.2f %-8s %9.0f %s\n",
        n, m, s, py, r, rv, pm, pm / b, p, a, av, af, afv, pp, l }'
  split_line "$WORK/size"
done
if grep -v ' completed$' "$WORK/all" >&2; then
  echo "text_import_bench: an import did not complete" >&2
  exit 1
fi
