#!/usr/bin/env bash
# Start-up benchmark: the time from process start to the page's first paint in the real
# window under Xvfb (one server for every run, so its own start is not counted), after one
# warm-up run; prints each run and the median of 5. Needs build/quillspire.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${RUNS:-5}
source scripts/lib/window-run.sh
rerun_under_xvfb 300 "$0" "$@"

work=$2
export XDG_DATA_HOME=$work/data
export QUILLSPIRE_TEST_HOOK=$root/bench/first_paint_hook.js

# one_run: prints the milliseconds from process start to first paint.
one_run() {
  local log=$work/run.log
  : >"$log"
  local start
  start=$(date +%s%N)
  "$root/build/quillspire" >"$log" 2>&1 &
  local app=$!
  if ! wait_for_line "$log" "QS-PAINT" "$app" 20; then
    echo "no paint reported" >&2
    kill "$app" 2>/dev/null || true
    return 1
  fi
  kill "$app"
  wait "$app" 2>/dev/null || true
  local painted how
  read -r painted how < <(sed -n 's/.*QS-PAINT \([0-9.]*\) \([a-z]*\).*/\1 \2/p' "$log" | head -1)
  awk -v p="$painted" -v s="$start" -v h="$how" 'BEGIN { printf "%.0f %s\n", p - s / 1e6, h }'
}

one_run >/dev/null
results=()
for i in $(seq "$runs"); do
  read -r ms how < <(one_run)
  echo "run $i: ${ms} ms (${how})"
  results+=("$ms")
done
median=$(printf '%s\n' "${results[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
echo "start to first paint, median of $runs: ${median} ms"
