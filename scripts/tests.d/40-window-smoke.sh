#!/usr/bin/env bash
# Smoke test of the real window under a virtual X server with a window manager: the page
# loads from the embedded files, the window appears only once its page has painted, commands
# and events travel between page and shell, browser storage survives a restart, full screen
# switches, and a screenshot is not blank. The page
# reports through the shell's test hook (QUILLSPIRE_TEST_HOOK). Never longer than ~90 s.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
source scripts/lib/window-run.sh
start_window_test 90 "$0" "$@"

openbox >/dev/null 2>&1 &
children+=($!)
python3 bench/lib/x_map_watch.py >"$work/maps" &
children+=($!)
wait_for_line "$work/maps" READY "${children[-1]}" 10
sleep 0.5

expected_first=(origin page label module shell-command refused not-found core-command
  deep-arguments deep-survived task-command listen event stays-on-origin set-fullscreen)
expected_second=("${expected_first[@]}" storage fullscreen)
expected_first+=(size starts-windowed)

# run_phase NAME: starts the program with the hook for NAME and waits for its report.
run_phase() {
  local phase=$1 log=$work/$1.log hook=$work/$1-hook.js
  : >"$log"
  { echo "const QS_PHASE = \"$phase\";"; cat "$root/tests/window/smoke_hook.js"; } >"$hook"
  local maps_before
  maps_before=$(wc -l <"$work/maps")
  QUILLSPIRE_TEST_HOOK=$hook "$root/build/quillspire" >"$log" 2>&1 &
  local app=$!
  children+=("$app")
  if ! wait_for_line "$log" "QS-SMOKE done" "$app" 30; then
    echo "window smoke ($phase): the page did not report in time" >&2
    return 1
  fi
  if [ "$phase" = second ]; then
    import -window root "$work/screen.png"
  fi
  kill "$app"
  wait "$app" 2>/dev/null || true
  tail -n +$((maps_before + 1)) "$work/maps" >"$work/$phase.maps"
}

# shown_after_paint NAME: the window (its frame, mapped by the window manager) appeared no
# earlier than the page's first contentful paint (50 ms allowed for the two clocks).
shown_after_paint() {
  local phase=$1 painted mapped
  painted=$(sed -n 's/.*QS-SMOKE painted \([0-9.]*\).*/\1/p' "$work/$phase.log" | head -1)
  mapped=$(awk '$3 >= 800 { print $2; exit }' "$work/$phase.maps")
  if [ -z "$painted" ] || [ -z "$mapped" ]; then
    echo "window smoke ($phase): no paint ('$painted') or no window shown ('$mapped')" >&2
    return 1
  fi
  if ! awk -v m="$mapped" -v p="$painted" 'BEGIN { exit !(m >= p - 50) }'; then
    echo "window smoke ($phase): the window was shown $(awk -v m="$mapped" -v p="$painted" \
      'BEGIN { printf "%.0f", p - m }') ms before its page painted" >&2
    return 1
  fi
}

# verify NAME CHECK...: every check passed and none failed.
verify() {
  local phase=$1 log=$work/$1.log status=0
  shift
  if grep "QS-SMOKE FAIL" "$log" >&2; then status=1; fi
  for check in "$@"; do
    if ! grep -q "QS-SMOKE PASS $check\$" "$log"; then
      echo "window smoke ($phase): no pass for '$check'" >&2
      status=1
    fi
  done
  return $status
}

run_phase first
verify first "${expected_first[@]}"
shown_after_paint first
run_phase second
verify second "${expected_second[@]}"

colours=$(convert "$work/screen.png" -format '%k' info:)
if [ "$colours" -lt 16 ]; then
  echo "window smoke: the screenshot is blank ($colours colours)" >&2
  exit 1
fi
echo "window smoke: all checks passed; screenshot has $colours colours"
