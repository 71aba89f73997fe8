# Shared by the benchmarks that drive the page in chromium through the test bridge (source it
# after common.sh): starts build/quillspire-bridge on the library of $XDG_DATA_HOME and stops
# it on every way out (its status, 143 once killed, is not the script's).

BRIDGE_PID=""
BRIDGE_URL=""

# bridge_start: starts the bridge on a free loopback port; sets BRIDGE_PID and BRIDGE_URL.
bridge_start() {
  "$BUILD/quillspire-bridge" --port 0 >"$WORK/bridge.log" 2>/dev/null &
  BRIDGE_PID=$!
  local _
  for _ in $(seq 100); do
    grep -q '^listening on' "$WORK/bridge.log" && break
    sleep 0.1
  done
  BRIDGE_URL=$(sed -n 's/^listening on \(http[^ ]*\)$/\1/p' "$WORK/bridge.log")
  [ -n "$BRIDGE_URL" ] || { echo "$BENCH_NAME: the bridge did not start" >&2; return 1; }
}

bridge_stop() {
  [ -n "$BRIDGE_PID" ] || return 0
  kill "$BRIDGE_PID" 2>/dev/null || true
  wait "$BRIDGE_PID" 2>/dev/null || true
  BRIDGE_PID=""
}
