#!/usr/bin/env bash
# Closing the real window while commands are still running (under Xvfb): the page sends a long
# run of tag creations at once, the window is closed (SIGTERM, which closes it as the user
# does) as soon as the shell has received them all; the program must end normally, having
# stored every one of them, in the order they were sent. Never longer than ~90 s.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
source scripts/lib/window-run.sh
start_window_test 90 "$0" "$@"

creates=${QS_CLOSE_CREATES:-200}

openbox >/dev/null 2>&1 &
children+=($!)
hook=$work/close-hook.js
{ echo "const QS_CREATES = $creates;"; cat "$root/tests/window/close_hook.js"; } >"$hook"
log=$work/window.log
QUILLSPIRE_TEST_HOOK=$hook build/quillspire >"$log" 2>&1 &
app=$!
children+=("$app")
if ! wait_for_line "$log" "QS-CLOSE received" "$app" 60; then
  echo "close while busy: the page did not report in time" >&2
  exit 1
fi
kill -TERM "$app"
status=0
wait "$app" || status=$?
if [ "$status" -ne 0 ]; then
  cat "$log" >&2
  echo "close while busy: the program ended with status $status" >&2
  exit 1
fi
grep "QS-CLOSE received" "$log"
build/quillspire-invoke get_tags '{}' | python3 -c '
import json, sys
creates = int(sys.argv[1])
tags = [t for t in json.load(sys.stdin)["ok"] if t["name"].startswith("close-check ")]
names = [t["name"] for t in sorted(tags, key=lambda t: t["id"])]
expected = ["close-check %05d" % i for i in range(creates)]
if names != expected:
    sys.exit("close while busy: %d of %d tags stored%s" % (
        len(names), creates, "" if len(names) != creates else ", not in the order sent"))
print("close while busy: all %d tags stored in the order sent" % creates)
' "$creates"
