#!/usr/bin/env bash
# Plain-text import against a plain Python importer (bench/lib/plain_importer.py: decode,
# paragraphs, one transaction into tables of the same shape), on the generated 10 MB Chinese
# text in UTF-8 and in GBK: median of 5 each, each import into a new library. Then the
# linearity from 1 MB to 100 MB (median of 3 a size): seconds, seconds per MB against the
# 1 MB figure, and the harness's peak memory against the file's size.
# Goals: at most 0.5 x the Python importer; linear cost; peak memory at most 3 x the file
# (shown as the peak above an idle harness, per byte of the file).
#
# The 10 MB lines also show the median time to the end of the parse (the "saving" event) and
# the rest of the import after it (the store).
#
# Usage: bench/text_import_bench.sh   (env: RUNS=5, SIZES="1 10 100", QS_BENCH_BOOKS)
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
bench_start text_import_bench
need python3 /usr/bin/time
need_build "$INVOKE"
runs=${RUNS:-5}
sizes=(${SIZES:-1 10 100})
names=(zh_10mb_utf8.txt zh_10mb_gbk.txt)
for size in "${sizes[@]}"; do names+=("zh_${size}mb_utf8.txt"); done
bench_books "${names[@]}"

# A library to copy the tables from; the harness's peak memory when it only answers a call.
XDG_DATA_HOME=$WORK/template "$INVOKE" get_tags >/dev/null
template=$WORK/template/com.quillspire.app/library.db
idle=$(XDG_DATA_HOME=$WORK/template /usr/bin/time -f %M "$INVOKE" get_tags 2>&1 >/dev/null | tail -1)
idle=$((idle / 1024))

# python_runs FILE N: the Python importer's seconds, one a line.
python_runs() {
  for _ in $(seq "$2"); do
    rm -f "$WORK/plain.db"
    python3 "$BENCH_PY/plain_importer.py" "$template" "$1" "$WORK/plain.db" | awk '{ print $1 }'
  done
}

# import_runs FILE N: "total peak parsed" of N imports through the harness, one a line.
import_runs() {
  python3 "$BENCH_PY/import_timing.py" "$INVOKE" "$WORK" "$2" "$1" | tee -a "$WORK/all" |
    awk '{ print $6, $8, $4 }'
}

echo "== 10 MB Chinese text, median of $runs"
printf '  %-18s %10s %10s %8s   (goal <= 0.5)   %s\n' file "import s" "python s" ratio \
  "parse s, then store s"
for name in zh_10mb_utf8.txt zh_10mb_gbk.txt; do
  import_runs "$BOOKS/$name" "$runs" >"$WORK/ten"
  core=$(awk '{ print $1 }' "$WORK/ten" | median)
  parsed=$(awk '{ print $3 }' "$WORK/ten" | median)
  plain=$(python_runs "$BOOKS/$name" "$runs" | median)
  awk -v n="$name" -v c="$core" -v p="$plain" -v s="$parsed" \
    'BEGIN { printf "  %-18s %10.3f %10.3f %8.2f                   %.3f, %.3f\n", n, c, p, c / p, s, c - s }'
done

echo "== linearity and memory, median of 3 (peak less the ${idle} MiB of an idle harness)"
printf '  %-20s %7s %9s %9s %12s %9s %12s\n' file MB "import s" "s per MB" "vs smallest" "peak MiB" "added/size"
base=""
for size in "${sizes[@]}"; do
  file=$BOOKS/zh_${size}mb_utf8.txt
  import_runs "$file" 3 >"$WORK/size"
  seconds=$(awk '{ print $1 }' "$WORK/size" | median)
  peak=$(awk '{ print $2 }' "$WORK/size" | median)
  mb=$(stat -c %s "$file" | awk '{ print $1 / 1e6 }')
  per_mb=$(awk -v s="$seconds" -v m="$mb" 'BEGIN { print s / m }')
  base=${base:-$per_mb}
  awk -v n="$(basename "$file")" -v m="$mb" -v s="$seconds" -v r="$per_mb" -v b="$base" -v p="$peak" \
    -v i="$idle" 'BEGIN { printf "  %-20s %7.1f %9.3f %9.3f %12.2f %9.0f %12.2f\n", n, m, s, r, r / b, p, (p - i) / (m / 1.048576) }'
done
if grep -v ' completed$' "$WORK/all" >&2; then
  echo "text_import_bench: an import did not complete" >&2
  exit 1
fi
