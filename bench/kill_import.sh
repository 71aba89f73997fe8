#!/usr/bin/env bash
# Kill test of the background import: SIGKILL at 20 seeded random moments of three large
# imports running at once (the generated 19 MB text, the 2,415-page PDF and the 7 MB EPUB);
# after each kill the program starts again, and the library is checked: PRAGMA
# integrity_check, books left "pending"/"parsing", books partly stored, and whether every file
# imports again whole (the same chapters, blocks and markup as a clean import).
#
# Usage: bench/kill_import.sh   (env: KILL_ROUNDS=20, QS_BENCH_BOOKS to keep the books)
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
bench_start kill_import
need python3
need_build "$INVOKE"
bench_books en_19mb.txt pdf_2415_pages.pdf epub_7mb.epub

python3 "$BENCH_PY/kill_driver.py" "$INVOKE" "$WORK" "${KILL_ROUNDS:-20}" \
  "$BOOKS/en_19mb.txt" "$BOOKS/pdf_2415_pages.pdf" "$BOOKS/epub_7mb.epub"
