#!/usr/bin/env bash
# The real window lets its page finish the leave work before it ends (under Xvfb and openbox):
# closed by the window manager (Alt+F4), by SIGTERM and by SIGHUP, the page's save, which
# starts only after the close was asked for, is in the library afterwards; a page whose leave
# never settles still lets the program end, with code 0, once the bound has passed.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
source scripts/lib/window-run.sh
start_window_test 120 "$0" "$@"
openbox >/dev/null 2>&1 &
children+=($!)

# close_with HOW TAG: starts the window with the hook saving TAG (or hanging), waits until the
# page is ready, closes the window HOW (alt+F4, TERM or HUP) and waits for the program's end.
close_with() {
  local how=$1 tag=$2 log=$work/$1-$2.log hook=$work/hook.js
  { echo "const QS_LEAVE = \"$tag\";"; cat "$root/tests/window/leave_hook.js"; } >"$hook"
  QUILLSPIRE_TEST_HOOK=$hook build/quillspire >"$log" 2>&1 &
  local app=$!
  children+=("$app")
  if ! wait_for_line "$log" "QS-LEAVE ready" "$app" 60; then
    echo "page leave ($how): the page did not report in time" >&2
    return 1
  fi
  if [ "$how" = alt+F4 ]; then
    local window
    window=$(xdotool search --sync --onlyvisible --name '^Quillspire - ' | head -1)
    xdotool windowactivate --sync "$window" key alt+F4
  else
    kill -"$how" "$app"
  fi
  # Far beyond the close's bound of 3 s; only a program that never ends gets here.
  local status=0
  timeout 30 tail --pid="$app" -f /dev/null || {
    cat "$log" >&2
    echo "page leave ($how, $tag): the program did not end" >&2
    return 1
  }
  wait "$app" || status=$?
  if [ "$status" -ne 0 ] || ! grep -q "QS-LEAVE asked" "$log"; then
    cat "$log" >&2
    echo "page leave ($how, $tag): ended with status $status; the page was asked: $(grep -c 'QS-LEAVE asked' "$log")" >&2
    return 1
  fi
}

close_with alt+F4 leave-by-window-manager
close_with TERM leave-by-sigterm
close_with HUP leave-by-sighup
close_with TERM hang
grep -q "did not finish in time" "$work/TERM-hang.log" || {
  cat "$work/TERM-hang.log" >&2
  echo "page leave: a page that never settles was not reported" >&2
  exit 1
}

build/quillspire-invoke get_tags '{}' | python3 -c '
import json, sys
names = sorted(t["name"] for t in json.load(sys.stdin)["ok"] if t["name"].startswith("leave-"))
expected = ["leave-by-sighup", "leave-by-sigterm", "leave-by-window-manager"]
if names != expected:
    sys.exit("page leave: stored %s, expected %s" % (names, expected))
print("page leave: each close waited for the page to save; a hung page let the program end")
'
