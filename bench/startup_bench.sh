#!/usr/bin/env bash
# Start-up benchmark of the real window under Xvfb (one server for every run, so its own start
# is not counted), after one warm-up run of each, RUNS rounds, each round one run of each of
# the three, alternated (empty library, bare view, 100 books, empty library ...), medians:
#   empty library: process start to the window's appearance (its map on the X server), to the
#     page's first paint, and the time between them (the window's bare background showing);
#   the same runs' timeline: process start to the page's navigation start (the program, GTK
#     and the web processes started), then each step after the one before: the page received,
#     its script started (fetched and parsed), DOMContentLoaded (its module code run, the
#     translations set up), the frame's first render done (React), first paint (style, layout
#     and painting);
#   the baseline, the platform's floor: a bare program with one web view and a small inline
#     page (quillspire_bare_web_view), process start to its first paint;
#   a library of 100 books: process start to first paint and to the 100 cards drawn, and when
#     the first library list was answered against the frame's first render (before it: the
#     cards are drawn in the frame after; after it: they wait for the core).
#   with BASELINE_BUILD=DIR (another build tree, e.g. main's): its empty library and its 100
#     books in the same rounds, after the program's, each against the same bare view.
# Goals: the window appears when its page has painted; first paint at most 1.2 x the bare
# view's; the 100 cards drawn at most 1.5 x the bare view's first paint.
#
# Usage: bench/startup_bench.sh   (env: RUNS=5, BOOKS_IN_LIBRARY=100, BASELINE_BUILD)
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
source "$BENCH_ROOT/scripts/lib/window-run.sh"
rerun_under_xvfb 900 "$0" "$@"
bench_start startup_bench
source "$BENCH_PY/window.sh"
need python3
need_build "$BUILD/quillspire" "$INVOKE" "$BUILD/quillspire_bare_web_view"
baseline=${BASELINE_BUILD:-}
[ -z "$baseline" ] || need_build "$baseline/quillspire"
runs=${RUNS:-5}
count=${BOOKS_IN_LIBRARY:-100}

python3 "$BENCH_PY/x_map_watch.py" >"$WORK/maps" &
watcher=$!
WINDOW_HELPERS+=("$watcher")
wait_for_line "$WORK/maps" READY "$watcher" 10

# one_run DATA_HOME CARDS: prints "MAP_MS PAINT_MS CARDS_MS HOW NAVIGATION_MS RECEIVED_MS
# STARTED_MS DCL_MS RENDERED_MS LISTED_MS" from process start (- when not measured).
one_run() {
  local log=$WORK/run.log
  export XDG_DATA_HOME=$1
  make_hook "$WORK/hook.js" "const QS_CONFIG = { cards: $2, open: false };" \
    "$BENCH_ROOT/bench/first_paint_hook.js" "$BENCH_ROOT/bench/hooks/library_state.js"
  local maps_before
  maps_before=$(wc -l <"$WORK/maps")
  window_start "$WORK/hook.js" "$log"
  # (a subshell runs this: stop the window on every path)
  window_wait "$log" PAINT 60 && window_wait "$log" TIMELINE 60 &&
    { [ "$2" -eq 0 ] || window_wait "$log" CARDS 120; } ||
    { window_stop; return 1; }
  window_stop
  local mapped
  mapped=$(tail -n +$((maps_before + 1)) "$WORK/maps" | awk '$3 >= 800 { print $2; exit }')
  awk -v s="$WINDOW_START_MS" -v m="${mapped:-}" -v p="$(report_field "$log" PAINT 1)" \
    -v c="$(report_field "$log" CARDS 1)" -v h="$(report_field "$log" PAINT 2)" \
    -v t="$(sed -n 's/.*QS-TIMELINE \(.*\)/\1/p' "$log" | head -1)" 'BEGIN {
      split(t, at, " ")
      printf "%s %.0f %s %s %.0f %.0f %.0f %.0f %.0f %.0f\n", (m == "" ? "-" : sprintf("%.0f", m - s)),
        p - s, (c == "" ? "-" : sprintf("%.0f", c - s)), h, at[1] - s, at[2] - s, at[3] - s,
        at[4] - s, at[5] - s, at[6] - s }'
}

# bare_run: prints "PAINT_MS NAVIGATION_MS", the bare web view's first paint and its
# navigation start, ms from process start.
bare_run() {
  local log=$WORK/bare.log
  make_hook "$WORK/bare-hook.js" "" "$BENCH_ROOT/bench/first_paint_hook.js"
  : >"$log"
  WINDOW_START_MS=$(($(date +%s%N) / 1000000))
  "$BUILD/quillspire_bare_web_view" "$WORK/bare-hook.js" >"$log" 2>&1 &
  WINDOW_PID=$!
  window_wait "$log" PAINT 60 && window_wait "$log" TIMELINE 60 || { window_stop; return 1; }
  window_stop
  awk -v s="$WINDOW_START_MS" -v p="$(report_field "$log" PAINT 1)" \
    -v t="$(sed -n 's/.*QS-TIMELINE \(.*\)/\1/p' "$log" | head -1)" 'BEGIN {
      split(t, at, " "); printf "%.0f %.0f\n", p - s, at[1] - s }'
}

echo "seeding $count books ..." >&2
XDG_DATA_HOME=$WORK/books INVOKE=$INVOKE python3 "$BENCH_ROOT/bench/gen/seed_library.py" \
  "$count" "$WORK/files" >&2

echo "warming up ..." >&2
one_run "$WORK/empty" 0 >/dev/null
bare_run >/dev/null
one_run "$WORK/books" "$count" >/dev/null
if [ -n "$baseline" ]; then
  BUILD=$baseline one_run "$WORK/empty" 0 >/dev/null
  BUILD=$baseline one_run "$WORK/books" "$count" >/dev/null
fi
for run in $(seq "$runs"); do
  read -r mapped painted _ how navigation received started loaded rendered _ < <(one_run "$WORK/empty" 0)
  echo "run $run: empty library: window shown ${mapped} ms, first paint ${painted} ms (${how});" \
    "navigation ${navigation}, page received ${received}, script started ${started}," \
    "DOMContentLoaded ${loaded}, frame rendered ${rendered} ms (load $(load1))"
  echo "$mapped $painted $navigation $received $started $loaded $rendered" >>"$WORK/empty-runs"
  read -r painted navigation < <(bare_run)
  echo "run $run: bare web view: first paint ${painted} ms, navigation ${navigation} (load $(load1))"
  echo "$painted $navigation" >>"$WORK/bare-runs"
  read -r _ painted cards _ _ _ _ _ rendered listed < <(one_run "$WORK/books" "$count")
  echo "run $run: $count books: first paint ${painted} ms, $count cards drawn ${cards} ms;" \
    "frame rendered ${rendered}, first list answered ${listed} ms (load $(load1))"
  echo "$painted $cards $rendered $listed" >>"$WORK/book-runs"
  [ -n "$baseline" ] || continue
  read -r _ painted _ _ navigation _ _ _ rendered _ < <(BUILD=$baseline one_run "$WORK/empty" 0)
  echo "run $run: baseline build, empty library: first paint ${painted} ms; navigation ${navigation}," \
    "frame rendered ${rendered} ms (load $(load1))"
  echo "$painted $navigation $rendered" >>"$WORK/baseline-empty-runs"
  read -r _ painted cards _ < <(BUILD=$baseline one_run "$WORK/books" "$count")
  echo "run $run: baseline build, $count books: first paint ${painted} ms, $count cards drawn" \
    "${cards} ms (load $(load1))"
  echo "$painted $cards" >>"$WORK/baseline-book-runs"
done

echo "== medians of $runs alternated rounds (load $(load1))"
bare=$(awk '{ print $1 }' "$WORK/bare-runs" | median)
bare_navigation=$(awk '{ print $2 }' "$WORK/bare-runs" | median)
ours=$(awk '{ print $2 }' "$WORK/empty-runs" | median)
cards=$(awk '{ print $2 }' "$WORK/book-runs" | median)
shown=$(awk '$1 != "-" { print $1 }' "$WORK/empty-runs" | median)
early=$(awk '$1 != "-" { print $2 - $1 }' "$WORK/empty-runs" | median)
paint_ratio=$(awk -v o="$ours" -v b="$bare" 'BEGIN { printf "%.2f", o / b }')
cards_ratio=$(awk -v o="$cards" -v b="$bare" 'BEGIN { printf "%.2f", o / b }')
echo "bare web view to first paint: $bare ms (navigation start $bare_navigation ms, then +$((bare - bare_navigation)))"
echo "empty library to first paint: $ours ms = $paint_ratio x the bare view (goal <= 1.2: $(verdict "$paint_ratio" '<=' 1.2))"
echo "$count books to the cards drawn: $cards ms = $cards_ratio x the bare view (goal <= 1.5: $(verdict "$cards_ratio" '<=' 1.5))"
awk '{ print $4 - $3 }' "$WORK/book-runs" | median |
  awk -v n="$count" '{ printf "%s books: the first list answered %+.0f ms from the frame'"'"'s first render\n", n, $1 }'
if [ -n "$baseline" ]; then
  theirs=$(awk '{ print $1 }' "$WORK/baseline-empty-runs" | median)
  their_cards=$(awk '{ print $2 }' "$WORK/baseline-book-runs" | median)
  awk -v o="$ours" -v t="$theirs" -v c="$cards" -v tc="$their_cards" -v b="$bare" -v n="$count" 'BEGIN {
    printf "baseline build: empty library to first paint %s ms = %.2f x the bare view (this build %.2f x the baseline)\n", t, t / b, o / t
    printf "baseline build: %s books to the cards drawn %s ms = %.2f x the bare view (this build %.2f x the baseline)\n", n, tc, tc / b, c / tc }'
fi
echo "start to window shown: $shown ms; shown before its first paint: $early ms (goal <= 0: $(verdict "$early" '<=' 0))"

# step LABEL FROM TO: the median of column TO minus column FROM of the empty library's runs.
step() { awk -v a="$2" -v b="$3" '{ print $b - $a }' "$WORK/empty-runs" | median | awk -v l="$1" '{ printf ", %s +%.0f", l, $1 }'; }
awk '{ print $3 }' "$WORK/empty-runs" | median |
  awk '{ printf "timeline, medians: start to navigation start %.0f ms", $1 }'
step "to page received" 3 4
step "to script started" 4 5
step "to DOMContentLoaded" 5 6
step "to frame rendered" 6 7
step "to first paint" 7 2
echo " ms"
