#!/usr/bin/env bash
# EPUB parse benchmark: builds the bench program and runs it on each EPUB of the corpus
# beside the checkout (warnings of the parser go to /dev/null), one process per book so
# each peak memory figure is the book's own.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
corpus="${CORPUS_DIR:-}"
for candidate in "$root/../shared/corpus" "$root/../../shared/corpus"; do
  [[ -z "$corpus" && -d "$candidate" ]] && corpus="$candidate"
done
[[ -d "$corpus" ]] || { echo "no corpus found (set CORPUS_DIR)"; exit 1; }
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j 4 --target epub_parse_bench >/dev/null
for book in "$corpus"/*.epub; do
  "$build/bench/epub_parse_bench" "$book" "${RUNS:-5}" 2>/dev/null
done
