#!/usr/bin/env bash
# The library page of 1,000 books in the real window under Xvfb: the time from process start
# until the grid holds every book and the cards in view are drawn (a large library draws only
# the cards in and near view; "drawn" counts those on the page), median of 5 runs; and the
# memory at first paint, when the cards are drawn and 10 s later: the window process's own PSS,
# the anonymous part of it (heap and thread arenas: where the core's own memory would stay) and
# its resident size, and the PSS of the whole tree (web processes included).
# Goals: fully loaded under 2 s; the memory comes back after the load.
#
# Usage: bench/library_load_bench.sh   (env: RUNS=5, BOOKS_IN_LIBRARY=1000)
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
source "$BENCH_ROOT/scripts/lib/window-run.sh"
rerun_under_xvfb 1800 "$0" "$@"
bench_start library_load_bench
source "$BENCH_PY/window.sh"
need python3
need_build "$INVOKE" "$BUILD/quillspire"
count=${BOOKS_IN_LIBRARY:-1000}
runs=${RUNS:-5}
export XDG_DATA_HOME=$WORK/data

echo "seeding $count books ..." >&2
INVOKE=$INVOKE python3 "$BENCH_ROOT/bench/gen/seed_library.py" "$count" "$WORK/files" >&2
make_hook "$WORK/hook.js" "const QS_CONFIG = { cards: $count, open: false };" \
  "$BENCH_ROOT/bench/first_paint_hook.js" "$BENCH_ROOT/bench/hooks/library_state.js"

printf '%-6s %10s %10s %10s %10s %6s   %s\n' run "paint ms" "cards ms" commands answered drawn \
  "MiB window PSS (anonymous)/RSS + tree PSS: at paint | cards drawn | 10 s later"
for run in $(seq "$runs"); do
  log=$WORK/run$run.log
  window_start "$WORK/hook.js" "$log"
  window_wait "$log" PAINT 60
  at_paint=$(window_pss)
  window_wait "$log" CARDS 300
  at_cards=$(window_pss)
  window_wait "$log" READY 120
  sleep 10
  later=$(window_pss)
  window_stop
  paint=$(report_field "$log" PAINT 1)
  cards=$(report_field "$log" CARDS 1)
  awk -v r="$run" -v s="$WINDOW_START_MS" -v p="$paint" -v c="$cards" \
    -v n="$(report_field "$log" CARDS 3)" -v a="$(report_field "$log" CARDS 4)" \
    -v d="$(report_field "$log" CARDS 5)" \
    -v m1="$at_paint" -v m2="$at_cards" -v m3="$later" 'BEGIN {
      split(m1, a1, " "); split(m2, a2, " "); split(m3, a3, " ")
      printf "%-6s %10.0f %10.0f %10s %10s %6s   %.0f (%.0f)/%.0f+%.0f | %.0f (%.0f)/%.0f+%.0f | %.0f (%.0f)/%.0f+%.0f\n",
        r, p - s, c - s, n, a, d, a1[1], a1[6], a1[4], a1[2], a2[1], a2[6], a2[4], a2[2], a3[1], a3[6],
        a3[4], a3[2] }'
done | tee "$WORK/runs"
loaded=$(awk '{ print $3 }' "$WORK/runs" | median)
awk -v n="$count" -v m="$loaded" -v v="$(verdict "$loaded" '<' 2000)" -v l="$(load1)" \
  'BEGIN { printf "%d books fully loaded, median: %.0f ms from process start (goal < 2000 ms: %s; load %s)\n", n, m, v, l }'
