#!/usr/bin/env bash
# Memory of the real window under Xvfb: PSS of the window process and of its whole tree (the
# web processes included), and the memory the tree has written for itself alone (private
# dirty pages; the PSS also moves with other programs mapping the same libraries, such as
# other windows running at once), 2 s after the page is quiet, for: an empty library; a
# library of 30 books; the generated 7 MB EPUB opened from its card. Beside it, in the same
# run, Foliate (lib/peer.sh) with the same EPUB open, 2 s after its screen is quiet. RUNS
# rounds, each starting all four once in turn; medians.
# Goal: the window with the 7 MB EPUB open at most 0.5 x Foliate's PSS with the same book.
#
# Usage: bench/window_memory_bench.sh   (env: RUNS=5, QS_BENCH_BOOKS)
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
source "$BENCH_ROOT/scripts/lib/window-run.sh"
rerun_under_xvfb 1800 "$0" "$@"
bench_start window_memory_bench
source "$BENCH_PY/window.sh"
source "$BENCH_PY/peer.sh"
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

# foliate_measure: prints "MAIN_MIB TREE_MIB PROCESSES ... TREE_WRITTEN" of one Foliate start.
foliate_measure() {
  foliate_start "$BOOKS/epub_7mb.epub" "$WORK/foliate.log"
  foliate_ready 300 || { foliate_stop; return 1; }
  sleep 2
  python3 "$BENCH_PY/pss.py" "$(foliate_pid)"
  foliate_stop
}

states=("empty library|$WORK/empty|{ cards: 0, open: false }"
  "30 books|$WORK/thirty|{ cards: 30, open: false }"
  "7 MB EPUB open|$WORK/epub|{ cards: 1, open: true }")
peer=0
if have_foliate; then
  peer=1
  screen_start
fi
for round in $(seq "$runs"); do
  for k in "${!states[@]}"; do
    IFS='|' read -r _ data config <<<"${states[k]}"
    measure "$data" "$config" >>"$WORK/pss-$k"
  done
  if [ "$peer" = 1 ]; then foliate_measure >>"$WORK/pss-foliate"; fi
  echo "round $round of $runs done (load $(load1))" >&2
done

printf '%-22s %16s %16s %10s %18s\n' state "window PSS MiB" "tree PSS MiB" processes \
  "tree written MiB"
row() { # NAME FILE
  printf '%-22s %16.0f %16.0f %10s %18.0f\n' "$1" "$(awk '{ print $1 }' "$2" | median)" \
    "$(awk '{ print $2 }' "$2" | median)" "$(awk '{ print $3 }' "$2" | median)" "$(awk '{ print $7 }' "$2" | median)"
}
for k in "${!states[@]}"; do row "${states[k]%%|*}" "$WORK/pss-$k"; done
if [ "$peer" = 1 ]; then
  row "Foliate, 7 MB EPUB" "$WORK/pss-foliate"
  ours=$(awk '{ print $2 }' "$WORK/pss-2" | median)
  theirs=$(awk '{ print $2 }' "$WORK/pss-foliate" | median)
  ratio=$(awk -v o="$ours" -v t="$theirs" 'BEGIN { printf "%.2f", o / t }')
  written=$(awk -v o="$(awk '{ print $7 }' "$WORK/pss-2" | median)" \
    -v t="$(awk '{ print $7 }' "$WORK/pss-foliate" | median)" 'BEGIN { printf "%.2f", o / t }')
  echo "7 MB EPUB open: tree PSS $ours MiB against Foliate's $theirs MiB = $ratio x (goal <= 0.5: $(verdict "$ratio" '<=' 0.5));" \
    "written for itself alone $written x Foliate's (load $(load1))"
else
  echo "7 MB EPUB open: no peer figure (Foliate is not installed)"
fi
echo "(median of $runs starts each; the tree's PSS moves with how many other programs map the same"
echo " libraries, the memory it has written for itself alone does not)"
