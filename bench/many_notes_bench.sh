#!/usr/bin/env bash
# The heavy user: a library of 0, 10,000 and 100,000 notes (LEVELS), none of them in the open
# book (the corpus's Emma; the notes are on Pride and Prejudice, made through the harness by
# gen/seed_notes.py). In the real window under Xvfb and in headless chromium through the
# bridge, with the same page hook (hooks/many_notes.js; times from the reader's action, medians
# of RUNS rounds x REPEATS actions a session; each round starts one session of each level in
# turn, on a fresh copy of its library, so that the levels alternate):
#   the opening of the book from its card: chapter painted, page busy;
#   the first search after the opening (typed in the notes sidebar) and the same search warm:
#     search_notes sent to the list drawn;
#   the notes sidebar's list: a category chip switched on (one category) and off (every note
#     of the book): get_notes sent to the list drawn;
#   a change to a chapter not loaded yet from the contents: the chapter painted, and the page
#     busy after it (every answer in and the page's thread through with them);
#   Highlight on the selection toolbar to its mark painted (the note is then deleted again);
#   in the window, the private memory of its processes (private dirty pages, and USS: private
#     clean and dirty) 10 s after the opening, against the library with no notes.
# Then the core alone, through the harness, at every level above 0 (lib/notes_core.py): the
# first search after start against the warm one, and get_notes of every note: time, answer
# size and what the call writes (to storage, in all, and to temporary files).
# Goals (the window): at 100,000 notes a chapter change painted <= 150 ms, Highlight to its
# mark <= 200 ms, the sidebar's list drawn <= 150 ms, the private memory <= 1.5 x the library
# with no notes; at 10,000 each time <= 100 ms; the first search after start <= 2 x the warm one.
#
# With BASELINE=DIR (another build folder, e.g. of the main branch), the baseline's window is
# measured too, its session right after the program's at each level of each round, and the
# window's figures are also given as program / baseline ratios.
#
# Usage: bench/many_notes_bench.sh   (env: LEVELS="0 10000 100000" RUNS=3 REPEATS=5 CHROMIUM=1
#        BASELINE=)
set -euo pipefail
# A memory file system keeps the seeding's many commits off the disk's flush time.
if [ -d /dev/shm ]; then BENCH_TMP=${BENCH_TMP:-/dev/shm}; fi
source "$(dirname "$0")/lib/common.sh"
source "$BENCH_ROOT/scripts/lib/window-run.sh"
rerun_under_xvfb 10800 "$0" "$@"
bench_start many_notes_bench
source "$BENCH_PY/window.sh"
need python3 node sqlite3
need_build "$INVOKE" "$BUILD/quillspire" "$BUILD/quillspire-bridge"
find_corpus
[ -d "$BENCH_ROOT/frontend/node_modules" ] || { echo "many_notes_bench: run npm ci in frontend first" >&2; exit 2; }
read -r -a levels <<<"${LEVELS:-0 10000 100000}"
runs=${RUNS:-3}
repeats=${REPEATS:-5}
chromium=${CHROMIUM:-1}
baseline=${BASELINE:-}
if [ -n "$baseline" ]; then need_build "$baseline/quillspire"; fi
MEMORY_AFTER_MS=10000

source "$BENCH_PY/bridge.sh"
trap 'bridge_stop; window_cleanup' EXIT

# The libraries: the two books, then each level's notes added to a copy of the one before.
echo "importing the books ..." >&2
python3 "$BENCH_PY/import_all.py" "$INVOKE" "$WORK/base" "$CORPUS/epub2_pandoc_emma_cover.epub" \
  "$CORPUS/txt_en_pride-and-prejudice.txt" >"$WORK/books"
notes_book=$(awk '/pride/ { print $1 }' "$WORK/books")
open_book=$(awk '/emma/ { print $1 }' "$WORK/books")
previous=$WORK/base
seeded=0
for level in $(printf '%s\n' "${levels[@]}" | sort -n); do
  cp -a "$previous" "$WORK/lib-$level"
  if [ "$level" -gt "$seeded" ]; then
    echo "seeding $((level - seeded)) notes for the level of $level ..." >&2
    XDG_DATA_HOME=$WORK/lib-$level INVOKE=$INVOKE python3 "$BENCH_ROOT/bench/gen/seed_notes.py" \
      $((level - seeded)) --book-id "$notes_book" --first $((seeded + 1)) >&2
    # Creation times spread over a year, so that the sort has work to do.
    sqlite3 "$WORK/lib-$level/com.quillspire.app/library.db" \
      "UPDATE notes SET created_at = datetime('2024-01-01', '+' || ((id * 7919) % 525600) || ' minutes')"
  fi
  previous=$WORK/lib-$level
  seeded=$level
done

export XDG_DATA_HOME=$WORK/run
# fresh LEVEL: $WORK/run becomes a copy of the level's library (a session's highlights and
# saved places do not reach the next).
fresh() {
  rm -rf "$WORK/run"
  cp -a "$WORK/lib-$1" "$WORK/run"
}

hook_for() { # OUT MEMORY_WAIT_MS
  make_hook "$1" "const QS_CONFIG = { book: \"Emma\", firstChapter: 3, repeats: $repeats, memoryWaitMs: $2, query: \"labyrinth\" };" \
    "$BENCH_ROOT/bench/hooks/many_notes.js"
}
hook_for "$WORK/window-hook.js" $((MEMORY_AFTER_MS + 2000))
hook_for "$WORK/chromium-hook.js" 0

window_session() { # LEVEL [MEASURES]: the window of $BUILD
  local log=$WORK/window.log measures=${2:-$WORK/window-measures}
  fresh "$1"
  window_start "$WORK/window-hook.js" "$log"
  window_wait "$log" OPENED 900 || { window_stop; return 1; }
  local opened now
  opened=$(report_field "$log" OPENED 1)
  now=$(($(date +%s%N) / 1000000))
  sleep "$(awk -v o="$opened" -v n="$now" -v w="$MEMORY_AFTER_MS" 'BEGIN { s = (o + w - n) / 1000; print (s > 0) ? s : 0 }')"
  if [ "$measures" = "$WORK/window-measures" ]; then echo "$1 $(window_pss)" >>"$WORK/memory"; fi
  local status=0
  window_wait "$log" DONE 3600 || status=1
  window_stop
  sed -n "s/.*QS-M /$1 /p" "$log" >>"$measures"
  local who=window
  if [ "$measures" != "$WORK/window-measures" ]; then who=baseline; fi
  grep -c 'QS-NOTE' "$log" | sed "s/^/$who $1 /" >>"$WORK/missed" || true
  return "$status"
}

chromium_session() { # LEVEL
  fresh "$1"
  bridge_start
  local status=0
  node "$BENCH_PY/chromium_page.mjs" "$BRIDGE_URL" "$WORK/chromium-hook.js" 3600 >"$WORK/chromium.log" ||
    status=$?
  bridge_stop
  sed -n "s/^QS-M /$1 /p" "$WORK/chromium.log" >>"$WORK/chromium-measures"
  grep -c '^QS-NOTE' "$WORK/chromium.log" | sed "s/^/chromium $1 /" >>"$WORK/missed" || true
  if [ "$status" != 0 ]; then grep '^QS-FAIL' "$WORK/chromium.log" >&2 || true; return 1; fi
}

: >"$WORK/window-measures"
: >"$WORK/baseline-measures"
: >"$WORK/chromium-measures"
: >"$WORK/memory"
: >"$WORK/missed"
for round in $(seq "$runs"); do
  for level in "${levels[@]}"; do
    # A session that fails (its page says why) leaves its figures out; the others go on.
    window_session "$level" || echo "round $round: the window's session at $level notes failed" >&2
    if [ -n "$baseline" ]; then
      BUILD=$baseline window_session "$level" "$WORK/baseline-measures" ||
        echo "round $round: the baseline's session at $level notes failed" >&2
    fi
    if [ "$chromium" = 1 ]; then
      chromium_session "$level" || echo "round $round: chromium's session at $level notes failed" >&2
    fi
    echo "round $round, $level notes done (load $(load1))" >&2
  done
done

# med FILE LEVEL KIND COLUMN: the median of a measure's column (1 = its first figure).
med() {
  awk -v l="$2" -v k="$3" -v c="$(($4 + 2))" '$1 == l && $2 == k { print $c }' "$1" >"$WORK/column"
  if [ -s "$WORK/column" ]; then median <"$WORK/column"; fi
}
# goal_of KIND LEVEL: the goal in ms of a measure at a level ("" without one).
goal_of() {
  case "$1 $2" in
    "chapter 100000" | "sidebar-all 100000") echo 150 ;;
    "highlight 100000") echo 200 ;;
    "chapter 10000" | "sidebar-all 10000" | "highlight 10000") echo 100 ;;
    *) echo "" ;;
  esac
}
rows=("open 1|opening: chapter painted"
  "open 2|opening: page busy"
  "search-first 1|first search after opening: sent to list drawn"
  "search-first 2|first search after opening: answered"
  "search-warm 1|the search warm: sent to list drawn"
  "search-warm 2|the search warm: answered"
  "sidebar-all 1|sidebar, every note of the book: list drawn"
  "sidebar-all 2|sidebar, every note of the book: answered"
  "sidebar-category 1|sidebar, one category: list drawn"
  "chapter 1|chapter change: painted"
  "chapter 2|chapter change: page busy after it"
  "highlight 1|Highlight to its mark painted"
  "highlight 2|Highlight: create_note sent"
  "highlight 3|Highlight: create_note answered"
  "highlight 4|Highlight: the mark in the page")

# table FILE TITLE: one line a measure, one column a level, each figure with its goal's verdict.
table() {
  echo "== $2 (ms, medians of $runs rounds x $repeats; load $(load1))"
  printf '  %-50s' measure
  for level in "${levels[@]}"; do printf ' %26s' "$level notes"; done
  echo
  for row in "${rows[@]}"; do
    IFS='|' read -r key label <<<"$row"
    read -r kind column <<<"$key"
    printf '  %-50s' "$label"
    for level in "${levels[@]}"; do
      local value goal cell
      value=$(med "$1" "$level" "$kind" "$column")
      goal=$([ "$column" = 1 ] && goal_of "$kind" "$level" || true)
      cell=$(awk -v v="$value" 'BEGIN { if (v == "" || v ~ /nan/) print "-"; else printf "%.0f", v }')
      if [ -n "$goal" ]; then cell="$cell (<= $goal: $(verdict "$value" '<=' "$goal"))"; fi
      printf ' %26s' "$cell"
    done
    echo
  done
}
table "$WORK/window-measures" "the real window"
if [ -n "$baseline" ]; then
  table "$WORK/baseline-measures" "the baseline's window ($baseline)"
  echo "== the real window against the baseline's (program / baseline = ratio, ms)"
  for row in "chapter 1|chapter change: painted" "highlight 1|Highlight to its mark painted"; do
    IFS='|' read -r key label <<<"$row"
    read -r kind column <<<"$key"
    printf '  %-50s' "$label"
    for level in "${levels[@]}"; do
      program=$(med "$WORK/window-measures" "$level" "$kind" "$column")
      base=$(med "$WORK/baseline-measures" "$level" "$kind" "$column")
      printf ' %26s' "$(awk -v a="$program" -v b="$base" 'BEGIN { if (a == "" || b == "") print "-"; else printf "%.0f / %.0f = %.2f", a, b, a / b }')"
    done
    echo
  done
fi
if [ "$chromium" = 1 ]; then table "$WORK/chromium-measures" "chromium through the bridge"; fi

awk '$3 > 0 { printf "  (%s, %s notes: %d waits for a frame ended after 1 s without one, the page'"'"'s thread held that long; those figures end at the first task after it, up to a frame before the paint)\n", $1, $2, $3 }' \
  "$WORK/missed"
echo "== the window's private memory $((MEMORY_AFTER_MS / 1000)) s after the opening (MiB, median of $runs; load $(load1))"
baseline_level=${levels[0]}
base_dirty=$(awk -v l="$baseline_level" '$1 == l { print $8 }' "$WORK/memory" | median)
base_uss=$(awk -v l="$baseline_level" '$1 == l { print $9 }' "$WORK/memory" | median)
for level in "${levels[@]}"; do
  dirty=$(awk -v l="$level" '$1 == l { print $8 }' "$WORK/memory" | median)
  uss=$(awk -v l="$level" '$1 == l { print $9 }' "$WORK/memory" | median)
  ratio=$(awk -v a="$dirty" -v b="$base_dirty" 'BEGIN { printf "%.2f", a / b }')
  uss_ratio=$(awk -v a="$uss" -v b="$base_uss" 'BEGIN { printf "%.2f", a / b }')
  goal=""
  if [ "$level" = 100000 ]; then goal=" (goal <= 1.5: $(verdict "$ratio" '<=' 1.5))"; fi
  printf '  %7s notes: private dirty %6.0f = %s x %s notes%s; USS %6.0f = %s x\n' "$level" "$dirty" \
    "$ratio" "$baseline_level" "$goal" "$uss" "$uss_ratio"
done

echo "== the core alone, through the harness (medians of 5 starts; load $(load1))"
for level in "${levels[@]}"; do
  [ "$level" -gt 0 ] || continue
  fresh "$level"
  BOOK_ID=$open_book python3 "$BENCH_PY/notes_core.py" "$INVOKE" "$WORK/run" 5 labyrinth >"$WORK/core"
  figure() { awk -v k="$1" '$1 == k { print $2 }' "$WORK/core"; }
  first=$(figure first)
  warm=$(figure warm)
  ratio=$(awk -v a="$first" -v b="$warm" 'BEGIN { printf "%.2f", a / b }')
  echo "  $level notes: first search after start $(printf '%.1f' "$first") ms, warm $(printf '%.1f' "$warm") ms" \
    "= $ratio x (goal <= 2: $(verdict "$ratio" '<=' 2))"
  echo "  $level notes: get_notes $(printf '%.0f' "$(figure get_notes)") ms, $(figure notes | cut -d. -f1) notes," \
    "answer $(awk -v b="$(figure answer_bytes)" 'BEGIN { printf "%.1f", b / 1e6 }') MB;" \
    "written: $(awk -v b="$(figure write_bytes)" 'BEGIN { printf "%.1f", b / 1e6 }') MB to storage," \
    "$(awk -v b="$(figure wchar)" 'BEGIN { printf "%.1f", b / 1e6 }') MB in all;" \
    "to temporary files $(figure temp_writes || true) writes, $(awk -v b="$(figure temp_bytes)" 'BEGIN { printf "%.1f", b / 1e6 }') MB"
  echo "  $level notes: get_notes of the open book (bookId, none of the notes) $(printf '%.0f' "$(figure get_notes_book)") ms," \
    "$(figure book_notes | cut -d. -f1) notes"
done
