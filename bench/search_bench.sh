#!/usr/bin/env bash
# Note search benchmark: seeds a library of NOTES notes (content and highlighted text, stored
# encrypted, created through the command harness by bench/gen/seed_notes.py) and prints the
# median per-call time of search_notes, get_notes and get_note_statistics inside one
# `quillspire-invoke --batch` (bench/lib/command_cost.py), beside the same LIKE query run by
# Python's sqlite3 on a plain-text copy of the library, right after each harness call, so that
# the two alternate (bench/lib/plain_query.py).
# Then the first search after start against the warm one, in new harness processes
# (bench/lib/first_search.py), with BASELINE_INVOKE (another build's harness, main's say) beside
# it, the two alternated process by process.
# Goals: a search at most 2 x the plain LIKE over 10,000 notes, and under 100 ms over 100,000
# (NOTES=100000); the first search after start at most 2 x the warm one.
#
# Usage: bench/search_bench.sh   (env: NOTES=10000 RUNS=9 INVOKE=build/quillspire-invoke
#                                 BASELINE_INVOKE=)
set -euo pipefail
# A memory file system keeps the seeding's thousands of commits off the disk's flush time.
if [ -d /dev/shm ]; then BENCH_TMP=${BENCH_TMP:-/dev/shm}; fi
source "$(dirname "$0")/lib/common.sh"
bench_start search_bench
NOTES=${NOTES:-10000}
RUNS=${RUNS:-9}
need sqlite3 python3
need_build "$INVOKE"
export XDG_DATA_HOME=$WORK/xdg
LIBRARY=$XDG_DATA_HOME/com.quillspire.app/library.db

# Every 100th note mentions "labyrinth" in its content, every 250th "estuary" in its
# highlighted text; no note holds "zeppelin". plain.db holds the same rows in the clear.
echo "seeding $NOTES notes through quillspire-invoke --batch ..." >&2
start=$EPOCHREALTIME
INVOKE=$INVOKE python3 "$BENCH_ROOT/bench/gen/seed_notes.py" "$NOTES" --plain-copy "$WORK/plain.db" >&2
echo "seeded in $(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN{printf "%.1f", b - a}') s" >&2
# Spread the creation times over a year so that the sort has work to do.
for db in "$LIBRARY" "$WORK/plain.db"; do
  sqlite3 "$db" "UPDATE notes SET created_at = datetime('2024-01-01', '+' || ((id * 7919) % 525600) || ' minutes')"
done

# name | harness call | plain query (or empty)
select_like() {
  echo "SELECT DISTINCT n.id, n.title, n.content, n.category_id, n.book_id, n.chapter_index, n.highlighted_text, n.annotation_type, n.created_at, n.updated_at, n.deleted_at, c.name as category_name FROM notes n LEFT JOIN categories c ON n.category_id = c.id WHERE (n.title LIKE '%$1%' OR n.content LIKE '%$1%' OR n.highlighted_text LIKE '%$1%') AND n.deleted_at IS NULL ORDER BY n.created_at DESC$2;"
}
search() { echo "\"cmd\":\"search_notes\",\"args\":{\"request\":$1}"; }
cases=(
  "search, 100 matches|$(search '{"query":"labyrinth"}')|$(select_like labyrinth '')"
  "search, passage, 40 matches|$(search '{"query":"estuary"}')|$(select_like estuary '')"
  "search, no match|$(search '{"query":"zeppelin"}')|$(select_like zeppelin '')"
  "search, all match, limit 50|$(search '{"query":"memory","limit":50}')|$(select_like memory ' LIMIT 50')"
  "search, all match, category|$(search '{"query":"memory","category_id":2,"sort_by":"title","limit":20,"offset":40}')|"
  "get_notes (all notes)|\"cmd\":\"get_notes\",\"args\":{}|"
  "get_note_statistics|\"cmd\":\"get_note_statistics\",\"args\":{}|"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name call plain <<<"$entry"
  python3 -c 'import json, sys; print(json.dumps({"name": sys.argv[1], "sql": sys.argv[3], **json.loads("{" + sys.argv[2] + "}")}))' \
    "$name" "$call" "$plain"
done >"$WORK/cases"
# Each harness call is followed by its plain LIKE, so the two alternate call by call.
python3 "$BENCH_PY/command_cost.py" "$INVOKE" "$XDG_DATA_HOME" "$RUNS" "$WORK/cases" "$WORK/plain.db" \
  >"$WORK/times"

printf '\n%d notes, median of %d alternated calls (load %s)\n' "$NOTES" "$RUNS" "$(load1)"
# The plain LIKE runs on a new connection ("cold", as the harness opens one per call) and once
# more on the same connection ("warm"); the ratio is the harness against the warm query.
printf '%-30s %8s %12s %12s %12s %8s  %s\n' "call" "answers" "harness ms" "plain cold" "plain warm" "ratio" \
  "goals: <= 2 x LIKE; < 100 ms at 100,000"
large=$(awk -v n="$NOTES" 'BEGIN { print (n >= 100000) ? 1 : 0 }')
while IFS=$'\t' read -r name harness _ answers cold warm; do
  ratio="-" goals=""
  if [ "$warm" != "-" ]; then
    ratio=$(awk -v a="$harness" -v b="$warm" 'BEGIN { printf "%.1f", a / b }')
    goals="ratio $(verdict "$ratio" '<=' 2)"
  fi
  if [ "$large" = 1 ] && [[ "$name" == search* ]]; then goals="$goals${goals:+, }< 100 ms $(verdict "$harness" '<' 100)"; fi
  printf '%-30s %8s %12.2f %12s %12s %8s  %s\n' "$name" "$answers" "$harness" "$cold" "$warm" "$ratio" "$goals"
done <"$WORK/times"

# The first search after start decrypts the library into the kept decryptions; the warm one
# finds them kept.
invokes=("$INVOKE")
if [ -n "${BASELINE_INVOKE:-}" ]; then
  need_build "$BASELINE_INVOKE"
  invokes+=("$BASELINE_INVOKE")
fi
python3 "$BENCH_PY/first_search.py" "$XDG_DATA_HOME" "$RUNS" labyrinth "${invokes[@]}" >"$WORK/first"
printf '\nfirst search after start, median of %d new processes%s (load %s)\n' "$RUNS" \
  "${BASELINE_INVOKE:+, alternated with the baseline}" "$(load1)"
printf '%-48s %10s %10s %8s  %s\n' "harness" "first ms" "warm ms" "ratio" "goal: first <= 2 x warm"
while IFS=$'\t' read -r invoke first warm; do
  ratio=$(awk -v a="$first" -v b="$warm" 'BEGIN { printf "%.2f", a / b }')
  printf '%-48s %10.1f %10.1f %8s  %s\n' "$invoke" "$first" "$warm" "$ratio" "$(verdict "$ratio" '<=' 2)"
done <"$WORK/first"
if [ -n "${BASELINE_INVOKE:-}" ]; then
  awk -F'\t' 'NR == 1 { a = $2 } NR == 2 { printf "first search: %.1f / %.1f ms = %.2f x the baseline\n", a, $2, a / $2 }' "$WORK/first"
fi
