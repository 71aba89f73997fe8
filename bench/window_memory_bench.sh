#!/usr/bin/env bash
# Memory of the real window under Xvfb: PSS of the window process and of its whole tree (the
# web processes included), and the memory the tree has written for itself alone (private
# dirty pages; the PSS also moves with other programs mapping the same libraries, such as
# other windows running at once), 2 s after the page is quiet, median of 5 starts, for: an empty
# library; a library of 30 books; the generated 7 MB EPUB opened from its card.
# Goal: the window with the 7 MB EPUB open at most 0.5 x Foliate's PSS with the same book
# (529 MB as measured for the issue; Foliate is not part of this project, so that figure is
# the reference here).
#
# Usage: bench/window_memory_bench.sh   (env: RUNS=5, QS_BENCH_BOOKS)
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
source "$BENCH_ROOT/scripts/lib/window-run.sh"
rerun_under_xvfb 1800 "$0" "$@"
bench_start window_memory_bench
source "$BENCH_PY/window.sh"
need python3
need_build "$INVOKE" "$BUILD/quillspire"
runs=${RUNS:-5}
bench_books epub_7mb.epub

INVOKE=$INVOKE XDG_DATA_HOME=$WORK/thirty python3 "$BENCH_ROOT/bench/gen/seed_library.py" 30 \
  "$WORK/files" >/dev/null
python3 "$BENCH_PY/import_all.py" "$INVOKE" "$WORK/epub" "$BOOKS/epub_7mb.epub" >/dev/null

# measure DATA_HOME CONFIG: prints "MAIN_MIB TREE_MIB PROCESSES" of one start.
measure() {
  local log=$WORK/run.log
  export XDG_DATA_HOME=$1
  make_hook "$WORK/hook.js" "const QS_CONFIG = $2;" "$BENCH_ROOT/bench/hooks/library_state.js"
  window_start "$WORK/hook.js" "$log"
  window_wait "$log" READY 300
  sleep 2
  window_pss
  window_stop
}

printf '%-22s %16s %16s %10s %18s\n' state "window PSS MiB" "tree PSS MiB" processes \
  "tree written MiB"
for state in "empty library|$WORK/empty|{ cards: 0, open: false }" \
  "30 books|$WORK/thirty|{ cards: 30, open: false }" \
  "7 MB EPUB open|$WORK/epub|{ cards: 1, open: true }"; do
  IFS='|' read -r name data config <<<"$state"
  for _ in $(seq "$runs"); do measure "$data" "$config"; done >"$WORK/pss"
  main=$(awk '{ print $1 }' "$WORK/pss" | median)
  tree=$(awk '{ print $2 }' "$WORK/pss" | median)
  processes=$(awk '{ print $3 }' "$WORK/pss" | median)
  private=$(awk '{ print $7 }' "$WORK/pss" | median)
  printf '%-22s %16.0f %16.0f %10s %18.0f\n' "$name" "$main" "$tree" "$processes" "$private"
  if [ "$name" = "7 MB EPUB open" ]; then
    awk -v t="$tree" 'BEGIN { printf "7 MB EPUB open: tree %.0f MiB = %.2f x Foliate'"'"'s 529 MB (goal <= 0.5)\n", t, t * 1.048576 / 529 }'
  fi
done
echo "(median of $runs starts each; the tree's PSS moves with how many other programs map the same"
echo " libraries, the memory it has written for itself alone does not)"
