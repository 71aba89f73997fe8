# Shared by the window benchmarks (source it after common.sh, inside the virtual X server of
# rerun_under_xvfb): builds a hook, starts and stops the real window, reads its reports and
# its memory.
source "$BENCH_ROOT/scripts/lib/window-run.sh"

# An interrupted benchmark leaves no window (nor helper in WINDOW_HELPERS) running.
WINDOW_PID=""
WINDOW_HELPERS=()
window_cleanup() {
  window_stop
  if [ "${#WINDOW_HELPERS[@]}" -gt 0 ]; then kill "${WINDOW_HELPERS[@]}" 2>/dev/null || true; fi
  bench_end
}
trap window_cleanup EXIT

# make_hook OUT CONFIG_JS HOOK_FILE...: OUT holds CONFIG_JS, the shared helpers and the hooks.
make_hook() {
  local out=$1 config=$2
  shift 2
  { echo "$config"; cat "$BENCH_ROOT/bench/hooks/common.js"; cat "$@"; } >"$out"
}

# window_start HOOK LOG: starts build/quillspire with the hook; sets WINDOW_PID and
# WINDOW_START_MS (epoch ms just before the process started).
window_start() {
  : >"$2"
  WINDOW_START_MS=$(($(date +%s%N) / 1000000))
  QUILLSPIRE_TEST_HOOK=$1 "$BUILD/quillspire" >"$2" 2>&1 &
  WINDOW_PID=$!
}

window_stop() {
  [ -n "$WINDOW_PID" ] || return 0
  kill "$WINDOW_PID" 2>/dev/null || true
  wait "$WINDOW_PID" 2>/dev/null || true
  WINDOW_PID=""
}

# report_field LOG NAME N: field N (1 = the time) of the first "QS-NAME" line of LOG.
report_field() {
  sed -n "s/.*QS-$2 \(.*\)/\1/p" "$1" | head -1 | awk -v n="$3" '{ print $n }'
}

# window_wait LOG NAME SECONDS: waits for a "QS-NAME" report (or a "QS-FAIL" one).
window_wait() {
  wait_for_line "$1" "QS-$2\b\|QS-FAIL" "$WINDOW_PID" "$3" >/dev/null 2>&1 && ! grep -q "QS-FAIL" "$1" ||
    { echo "$BENCH_NAME: no $2 report: $(grep -o 'QS-FAIL.*' "$1" | head -1)" >&2; return 1; }
}

# window_pss: "MAIN_PSS TREE_PSS PROCESSES MAIN_RSS MAIN_PEAK_RSS MAIN_ANON_PSS TREE_WRITTEN"
# (MiB) of the running window.
window_pss() { python3 "$BENCH_PY/pss.py" "$WINDOW_PID"; }
