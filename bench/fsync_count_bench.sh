#!/usr/bin/env bash
# Disk flushes per read-only command: each command is called CALLS times in one harness
# session under strace (fdatasync, fsync, sync_file_range), less a session that answers no
# call, divided by CALLS; beside it the counters of sqlite_sequence that every open bumps.
# Goal: 0 flushes for a read-only command on a library whose schema is current.
#
# Usage: bench/fsync_count_bench.sh   (env: CALLS=20)
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
bench_start fsync_count_bench
need python3 strace sqlite3
need_build "$INVOKE"
find_corpus
calls=${CALLS:-20}
export XDG_DATA_HOME=$WORK/data
library=$XDG_DATA_HOME/com.quillspire.app/library.db

python3 "$BENCH_PY/import_all.py" "$INVOKE" "$XDG_DATA_HOME" "$CORPUS/txt_en_pride-and-prejudice.txt" >/dev/null
"$INVOKE" create_note '{"request":{"title":"flush probe","content":"a note to read back"}}' >/dev/null
chapter=$(sqlite3 "$library" "SELECT MIN(id) FROM chapters")

# flushes BATCH_FILE: the number of flush calls of one harness session fed BATCH_FILE.
flushes() {
  strace -f -qq -e trace=fdatasync,fsync,sync_file_range -o "$WORK/trace" \
    "$INVOKE" --batch <"$1" >/dev/null 2>&1
  grep -c -E 'fdatasync|fsync|sync_file_range' "$WORK/trace" || true
}
sequence() { sqlite3 "$library" "SELECT group_concat(name || ' ' || seq, ', ') FROM sqlite_sequence"; }

: >"$WORK/empty"
idle=$(flushes "$WORK/empty")
before=$(sequence)
echo "a session that answers no call: $idle flushes"
printf '  %-24s %12s\n' "command ($calls calls)" "flushes/call"
for entry in 'get_books|{}' 'get_book_details|{"id":1}' \
  "get_chapter_content|{\"bookId\":1,\"chapterId\":$chapter}" 'get_reading_progress|{"bookId":1}' \
  'get_notes|{}' 'search_notes|{"request":{"query":"probe"}}' 'get_categories|{}' 'get_tags|{}' \
  'get_note_statistics|{}'; do
  cmd=${entry%%|*}
  args=${entry#*|}
  for i in $(seq "$calls"); do printf '{"id":%d,"cmd":"%s","args":%s}\n' "$i" "$cmd" "$args"; done >"$WORK/batch"
  n=$(flushes "$WORK/batch")
  per_call=$(awk -v n="$n" -v i="$idle" -v k="$calls" 'BEGIN { printf "%.1f", (n - i) / k }')
  printf '  %-24s %12s  (goal 0: %s)\n' "$cmd" "$per_call" "$(verdict "$per_call" '<=' 0)"
done
echo "sqlite_sequence before: $before"
echo "sqlite_sequence after:  $(sequence)  ($((9 * calls)) read-only calls later)"
