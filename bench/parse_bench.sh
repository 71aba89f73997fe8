#!/usr/bin/env bash
# Parse times and peak memory of the book parsers on the corpus's largest files, beside the
# time pdftotext takes on the same PDF. The goal: a PDF parse takes at most 1.5 x pdftotext.
# Usage: bench/parse_bench.sh [CORPUS_DIR] [REPEAT]   (builds build/quillspire_parse_bench; the
# corpus is tests/fixtures/books, or $QUILLSPIRE_CORPUS)
set -euo pipefail
cd "$(dirname "$0")/.."

corpus="${1:-${QUILLSPIRE_CORPUS:-tests/fixtures/books}}"
repeat="${2:-10}"
if [ ! -d "$corpus" ]; then
  echo "no corpus folder at $corpus" >&2
  exit 2
fi

if [ ! -d build ]; then cmake -S . -B build -G Ninja >/dev/null; fi
cmake --build build -j 4 --target quillspire_parse_bench >/dev/null
bench=build/quillspire_parse_bench

# Milliseconds of wall time of one run of a command, as the mean of $repeat runs.
mean_ms() {
  local start end
  start=$(date +%s%N)
  for _ in $(seq "$repeat"); do "$@" >/dev/null 2>&1 || true; done
  end=$(date +%s%N)
  echo $(((end - start) / repeat / 1000000))
}

# Peak resident memory in KiB of one parse (the whole bench process).
peak_kib() { /usr/bin/time -f '%M' "$bench" "$1" 2>&1 >/dev/null | tail -1; }

printf '%-46s %10s %10s %12s %s\n' file bytes "parse ms" "peak KiB" "chapters"
mapfile -t files < <(ls -S "$corpus"/*.txt "$corpus"/*.md "$corpus"/*.pdf "$corpus"/*.epub 2>/dev/null |
  grep -v '/README.md$')
for file in "${files[@]}"; do
  line=$("$bench" -n "$repeat" "$file" 2>/dev/null || true)
  if [[ "$line" == *$'\terror\t'* ]]; then
    ms="-"
    chapters="refused: $(awk -F'\t' 'NR == 1 {print $3}' <<<"$line")"
  else
    ms=$(awk -F'\t' '{print $2}' <<<"$line" | tr -d ' ms')
    chapters=$(awk -F'\t' '{print $3}' <<<"$line")
  fi
  printf '%-46s %10s %10s %12s %s\n' "$(basename "$file")" "$(stat -c %s "$file")" "$ms" \
    "$(peak_kib "$file")" "$chapters"
done

echo "(peak memory is the whole bench process; an empty run takes about $(peak_kib /dev/null.txt) KiB)"
echo
for pdf in "$corpus"/*.pdf; do
  line=$("$bench" -n "$repeat" "$pdf" 2>/dev/null || true)
  # A PDF the parser refuses has no parse time to compare.
  if [[ "$line" == *$'\terror\t'* ]] || [ -z "$line" ]; then continue; fi
  parse=$(awk -F'\t' '{print $2}' <<<"$line" | tr -d ' ms')
  reference=$(mean_ms pdftotext "$pdf" /dev/null)
  ratio=$(awk -v p="$parse" -v r="$reference" 'BEGIN { printf "%.2f", (r > 0 ? p / r : 0) }')
  verdict=$(awk -v x="$ratio" 'BEGIN { print (x <= 1.5 ? "within" : "OVER") }')
  printf '%s: parse %s ms, pdftotext %s ms, ratio %s (%s the 1.5 goal)\n' \
    "$(basename "$pdf")" "$parse" "$reference" "$ratio" "$verdict"
done
