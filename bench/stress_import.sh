#!/usr/bin/env bash
# Stress run of the library under load: 12 large books (3 copies each of the generated 19 MB
# text, the 2,415-page PDF, the 7 MB EPUB and the Debian policy manual) imported at once while
# a loop issues get_books, get_notes, search_notes, create_note and save_reading_progress every
# 50 ms; first in one harness process, then split over two processes on one library. Prints
# imports completed/failed, answers "database is locked", the slowest synchronous answer, peak
# memory and the library's state afterwards.
#
# Usage: bench/stress_import.sh [--sanitize] [--one | --two]
#   --sanitize  use the ASan+UBSan harness of build/sanitize (built here when missing)
#   env: STRESS_INTERVAL (0.05 s), STRESS_TIMEOUT (1800 s), QS_BENCH_BOOKS (keep the books)
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
bench_start stress_import

scenarios=(1 2)
for option in "$@"; do
  case $option in
    --sanitize) INVOKE=$BENCH_ROOT/build/sanitize/quillspire-invoke ;;
    --one) scenarios=(1) ;;
    --two) scenarios=(2) ;;
    *) echo "usage: $0 [--sanitize] [--one | --two]" >&2; exit 2 ;;
  esac
done
if [[ $INVOKE == */sanitize/* && ! -x $INVOKE ]]; then
  echo "building the sanitizer harness ..." >&2
  cmake -S "$BENCH_ROOT" -B "$BENCH_ROOT/build/sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DQUILLSPIRE_SANITIZE=ON -DQUILLSPIRE_UNIT_ONLY=ON >/dev/null
  cmake --build "$BENCH_ROOT/build/sanitize" -j 4 --target quillspire-invoke >/dev/null
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
need python3 /usr/bin/time
need_build "$INVOKE"
find_corpus
bench_books en_19mb.txt pdf_2415_pages.pdf epub_7mb.epub

# Twelve distinct paths (a path is imported once), linked where the file system allows.
mkdir -p "$WORK/books12"
books=()
for copy in 1 2 3; do
  for source in "$BOOKS/en_19mb.txt" "$BOOKS/pdf_2415_pages.pdf" "$BOOKS/epub_7mb.epub" \
    "$CORPUS/epub3_debian-policy.epub"; do
    name=$(basename "$source")
    target=$WORK/books12/${name%.*}_$copy.${name##*.}
    ln "$source" "$target" 2>/dev/null || cp "$source" "$target"
    books+=("$target")
  done
done

echo "harness: $INVOKE"
for processes in "${scenarios[@]}"; do
  echo "== 12 books at once, $processes process(es) on one library, commands every ${STRESS_INTERVAL:-0.05} s"
  run=$WORK/run$processes
  mkdir -p "$run"
  python3 "$BENCH_PY/stress_driver.py" "$INVOKE" "$run/data" "$processes" "${books[@]}"
  reports=$(cat "$run"/stderr* | grep -c -E 'ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer' || true)
  echo "  sanitizer reports on standard error: $reports"
done
