#!/usr/bin/env bash
# Start-up benchmark of the real window under Xvfb (one server for every run, so its own start
# is not counted), after one warm-up run, median of 5:
#   empty library: process start to the window's appearance (its map on the X server), to the
#     page's first paint, and the time between them (the window's bare background showing);
#   the same runs' timeline: process start to the page's navigation start (the program, GTK
#     and the web processes started), to its script received, to DOMContentLoaded (the script
#     parsed and run), to first paint;
#   a library of 100 books: process start to first paint and to the 100 cards drawn;
#   the baseline: a bare program with one web view and a small inline page
#     (quillspire_bare_web_view), process start to its first paint, in the same run.
# Goals: the window appears when its page has painted; first paint under 0.25 s at low load;
# the cards drawn under 0.4 s with 100 books.
#
# Usage: bench/startup_bench.sh   (env: RUNS=5, BOOKS_IN_LIBRARY=100)
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
source "$BENCH_ROOT/scripts/lib/window-run.sh"
rerun_under_xvfb 900 "$0" "$@"
bench_start startup_bench
source "$BENCH_PY/window.sh"
need python3
need_build "$BUILD/quillspire" "$INVOKE" "$BUILD/quillspire_bare_web_view"
runs=${RUNS:-5}
count=${BOOKS_IN_LIBRARY:-100}

python3 "$BENCH_PY/x_map_watch.py" >"$WORK/maps" &
watcher=$!
WINDOW_HELPERS+=("$watcher")
wait_for_line "$WORK/maps" READY "$watcher" 10

# one_run DATA_HOME CARDS: prints "MAP_MS PAINT_MS CARDS_MS HOW NAVIGATION_MS SCRIPT_MS DCL_MS"
# from process start (- when not measured).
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
      printf "%s %.0f %s %s %.0f %.0f %.0f\n", (m == "" ? "-" : sprintf("%.0f", m - s)), p - s,
        (c == "" ? "-" : sprintf("%.0f", c - s)), h, at[1] - s, at[2] - s, at[3] - s }'
}

# bare_run: prints the bare web view's first paint, ms from process start.
bare_run() {
  local log=$WORK/bare.log
  make_hook "$WORK/bare-hook.js" "" "$BENCH_ROOT/bench/first_paint_hook.js"
  : >"$log"
  WINDOW_START_MS=$(($(date +%s%N) / 1000000))
  "$BUILD/quillspire_bare_web_view" "$WORK/bare-hook.js" >"$log" 2>&1 &
  WINDOW_PID=$!
  window_wait "$log" PAINT 60 || { window_stop; return 1; }
  window_stop
  awk -v s="$WINDOW_START_MS" -v p="$(report_field "$log" PAINT 1)" 'BEGIN { printf "%.0f\n", p - s }'
}

echo "seeding $count books ..." >&2
XDG_DATA_HOME=$WORK/books INVOKE=$INVOKE python3 "$BENCH_ROOT/bench/gen/seed_library.py" \
  "$count" "$WORK/files" >&2

echo "== empty library"
one_run "$WORK/empty" 0 >/dev/null
for run in $(seq "$runs"); do
  read -r mapped painted _ how navigation script loaded < <(one_run "$WORK/empty" 0)
  echo "run $run: window shown ${mapped} ms, first paint ${painted} ms (${how});" \
    "navigation ${navigation}, script received ${script}, DOMContentLoaded ${loaded} ms"
  echo "$mapped $painted $navigation $script $loaded" >>"$WORK/empty-runs"
done
awk '{ print $2 }' "$WORK/empty-runs" | median | awk '{ printf "start to first paint, median of '"$runs"': %.0f ms (goal < 250 ms at low load)\n", $1 }'
awk '$1 != "-" { print $1 }' "$WORK/empty-runs" | median |
  awk '{ printf "start to window shown, median: %.0f ms\n", $1 }'
awk '$1 != "-" { print $2 - $1 }' "$WORK/empty-runs" | median |
  awk '{ printf "window shown before its first paint, median: %.0f ms (goal <= 0)\n", $1 }'

awk '{ print $3 }' "$WORK/empty-runs" | median |
  awk '{ printf "timeline, medians: start to navigation start %.0f ms", $1 }'
awk '{ print $4 - $3 }' "$WORK/empty-runs" | median | awk '{ printf ", to script received +%.0f", $1 }'
awk '{ print $5 - $4 }' "$WORK/empty-runs" | median | awk '{ printf ", to DOMContentLoaded +%.0f", $1 }'
awk '{ print $2 - $5 }' "$WORK/empty-runs" | median | awk '{ printf ", to first paint +%.0f ms\n", $1 }'

echo "== baseline: a bare window with one web view and a small inline page"
bare_run >/dev/null
for run in $(seq "$runs"); do
  painted=$(bare_run)
  echo "run $run: first paint ${painted} ms"
  echo "$painted" >>"$WORK/bare-runs"
done
bare=$(median <"$WORK/bare-runs")
ours=$(awk '{ print $2 }' "$WORK/empty-runs" | median)
awk -v b="$bare" -v o="$ours" 'BEGIN {
  printf "bare web view to first paint, median of '"$runs"': %.0f ms; the empty library: %.0f ms = %.2f x the bare view\n", b, o, o / b }'

echo "== $count books"
one_run "$WORK/books" "$count" >/dev/null
for run in $(seq "$runs"); do
  read -r _ painted cards _ < <(one_run "$WORK/books" "$count")
  echo "run $run: first paint ${painted} ms, $count cards drawn ${cards} ms"
  echo "$painted $cards" >>"$WORK/book-runs"
done
awk '{ print $2 }' "$WORK/book-runs" | median |
  awk '{ printf "start to '"$count"' cards drawn, median of '"$runs"': %.0f ms (goal < 400 ms)\n", $1 }'
