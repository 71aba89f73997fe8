#!/usr/bin/env bash
# Note search benchmark: seeds a library of NOTES notes (content and highlighted text, stored
# encrypted, created through the command harness) and prints the median per-call time of
# search_notes, get_notes and get_note_statistics inside one `quillspire-invoke --batch`,
# beside the same LIKE query run by the sqlite3 command on a plain-text copy of the library.
#
# Per-call time: the batch reads every call at once and answers them one after the other, so
# the time between two consecutive answers, stamped as each line arrives, is the time of the
# second call (statement, tags, decryption, JSON encoding and writing included).
#
# Usage: bench/search_bench.sh   (env: NOTES=10000 RUNS=9 INVOKE=build/quillspire-invoke)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
INVOKE=${INVOKE:-$ROOT/build/quillspire-invoke}
NOTES=${NOTES:-10000}
RUNS=${RUNS:-9}
for tool in sqlite3 python3 awk; do
  command -v "$tool" >/dev/null || { echo "search_bench: $tool is needed" >&2; exit 2; }
done
[ -x "$INVOKE" ] || { echo "search_bench: build $INVOKE first" >&2; exit 2; }

# A memory file system keeps the seeding's thousands of commits off the disk's flush time.
WORK=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export XDG_DATA_HOME=$WORK/xdg
LIBRARY=$XDG_DATA_HOME/com.quillspire.app/library.db

# The texts of note i: every 100th note mentions "labyrinth" in its content, every 250th
# "estuary" in its highlighted text; no note holds "zeppelin".
texts='function content(i) {
         return "第" i "条笔记。Reading note " i " on chapter " (i % 37) ": the argument of part " \
                (i % 11) " rests on memory and time" (i % 100 == 0 ? ", like a labyrinth" : "") "."
       }
       function passage(i) {
         return "原文第" i "段: the river runs to the sea" (i % 250 == 0 ? " through the estuary" : "")
       }'

echo "seeding $NOTES notes through quillspire-invoke --batch ..." >&2
start=$EPOCHREALTIME
awk -v n="$NOTES" "$texts"'
  BEGIN {
    for (i = 1; i <= n; i++)
      printf "{\"id\":%d,\"cmd\":\"create_note\",\"args\":{\"request\":{\"title\":\"Note %d\",\"content\":\"%s\",\"highlighted_text\":\"%s\",\"category_id\":%d}}}\n", i, i, content(i), passage(i), 1 + i % 4
  }' | "$INVOKE" --batch | grep -c '"ok"' >"$WORK/created"
echo "seeded $(cat "$WORK/created") notes in $(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN{printf "%.1f", b - a}') s" >&2
# Spread the creation times over a year so that the sort has work to do.
sqlite3 "$LIBRARY" "UPDATE notes SET created_at = datetime('2024-01-01', '+' || ((id * 7919) % 525600) || ' minutes')"

# The plain-text copy: the same rows with content and highlighted text in the clear.
cp "$LIBRARY" "$WORK/plain.db"
{
  echo "BEGIN;"
  awk -v n="$NOTES" "$texts"'
    BEGIN { for (i = 1; i <= n; i++)
      printf "UPDATE notes SET content = '\''%s'\'', highlighted_text = '\''%s'\'' WHERE id = %d;\n", content(i), passage(i), i }'
  echo "COMMIT;"
} | sqlite3 "$WORK/plain.db"

# name | harness call | plain query (or empty)
select_like() {
  echo "SELECT DISTINCT n.id, n.title, n.content, n.category_id, n.book_id, n.chapter_index, n.highlighted_text, n.annotation_type, n.created_at, n.updated_at, n.deleted_at, c.name as category_name FROM notes n LEFT JOIN categories c ON n.category_id = c.id WHERE (n.title LIKE '%$1%' OR n.content LIKE '%$1%' OR n.highlighted_text LIKE '%$1%') AND n.deleted_at IS NULL ORDER BY n.created_at DESC$2;"
}
cases=(
  "search, 100 matches|{\"cmd\":\"search_notes\",\"args\":{\"request\":{\"query\":\"labyrinth\"}}}|$(select_like labyrinth '')"
  "search, passage, 40 matches|{\"cmd\":\"search_notes\",\"args\":{\"request\":{\"query\":\"estuary\"}}}|$(select_like estuary '')"
  "search, no match|{\"cmd\":\"search_notes\",\"args\":{\"request\":{\"query\":\"zeppelin\"}}}|$(select_like zeppelin '')"
  "search, all match, limit 50|{\"cmd\":\"search_notes\",\"args\":{\"request\":{\"query\":\"memory\",\"limit\":50}}}|$(select_like memory ' LIMIT 50')"
  "search, all match, category|{\"cmd\":\"search_notes\",\"args\":{\"request\":{\"query\":\"memory\",\"category_id\":2,\"sort_by\":\"title\",\"limit\":20,\"offset\":40}}}|"
  "get_notes (all notes)|{\"cmd\":\"get_notes\",\"args\":{}}|"
  "get_note_statistics|{\"cmd\":\"get_note_statistics\",\"args\":{}}|"
)

# The batch: one warm-up call, then RUNS rounds of every case (the first answer only starts
# the clock).
{
  echo '{"id":"warm-up","cmd":"get_categories","args":{}}'
  for ((run = 0; run < RUNS; run++)); do
    for ((k = 0; k < ${#cases[@]}; k++)); do
      IFS='|' read -r _ call _ <<<"${cases[k]}"
      echo "${call/\{/{\"id\":$k,}"
    done
  done
} >"$WORK/batch"

# The stamping reader is started first and opens its end of a FIFO before the harness starts,
# so that its own start-up never makes answers queue up unstamped.
mkfifo "$WORK/answers"
python3 -c '
import json, sys, time
with open(sys.argv[1], "rb") as answers:
    # Stamp each line as it arrives; parse only afterwards, so that reading a long answer
    # does not delay the stamp of the next one.
    stamped = [(time.perf_counter(), line) for line in answers]
for (before, _), (now, line) in zip(stamped, stamped[1:]):
    answer = json.loads(line)
    kind = "ok" if "ok" in answer else "error"
    size = len(answer["ok"]) if kind == "ok" and isinstance(answer["ok"], list) else 1
    print(answer["id"], (now - before) * 1000.0, kind, size)
' "$WORK/answers" >"$WORK/times" &
reader=$!
"$INVOKE" --batch <"$WORK/batch" >"$WORK/answers" 2>/dev/null
wait "$reader"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '\n%d notes, median of %d calls\n' "$NOTES" "$RUNS"
printf '%-30s %8s %12s %12s %8s\n' "call" "answers" "harness ms" "sqlite3 ms" "ratio"
for ((k = 0; k < ${#cases[@]}; k++)); do
  IFS='|' read -r name _ plain <<<"${cases[k]}"
  if grep -q "^$k [^ ]* error" "$WORK/times"; then
    echo "search_bench: case '$name' answered an error" >&2
    exit 1
  fi
  answers=$(awk -v k="$k" '$1 == k { print $4; exit }' "$WORK/times")
  harness=$(awk -v k="$k" '$1 == k { print $2 }' "$WORK/times" | median)
  plain_ms="-" ratio="-"
  if [ -n "$plain" ]; then
    plain_ms=$(for ((run = 0; run < RUNS; run++)); do
      printf '.timer on\n.output /dev/null\n%s\n' "$plain" | sqlite3 "$WORK/plain.db" |
        awk '/Run Time/ { print $4 * 1000 }'
    done | median)
    ratio=$(awk -v a="$harness" -v b="$plain_ms" 'BEGIN { printf "%.1f", a / b }')
  fi
  printf '%-30s %8s %12.2f %12s %8s\n' "$name" "$answers" "$harness" "$plain_ms" "$ratio"
done
