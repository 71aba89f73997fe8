#!/usr/bin/env bash
# The page's confirm and alert boxes in the real window (under Xvfb and openbox) are the
# program's own dialogs: titled "Quillspire", answered from the keyboard (Return is OK, Escape
# is Cancel), the answer reaching the page; and the page's <html lang> follows the interface
# language across a reload. Never longer than ~90 s.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
source scripts/lib/window-run.sh
start_window_test 90 "$0" "$@"
openbox >/dev/null 2>&1 &
children+=($!)

log=$work/window.log
QUILLSPIRE_TEST_HOOK=$root/tests/window/dialog_hook.js build/quillspire >"$log" 2>&1 &
app=$!
children+=("$app")

fail() {
  cat "$log" >&2
  echo "script dialogs: $1" >&2
  exit 1
}

# answer LINE KEY: waits for the page's LINE, finds the dialog by its title and presses KEY.
answer() {
  wait_for_line "$log" "QS-DIALOG $1" "$app" 60 || fail "the page did not report '$1'"
  local dialog
  dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quillspire$' | head -1) ||
    fail "no dialog titled Quillspire for '$1'"
  [ "$(xdotool getwindowname "$dialog")" = Quillspire ] || fail "the dialog's title"
  xdotool windowactivate --sync "$dialog" key "$2"
}

answer "asking confirm lang=en" Return
answer "asking confirm lang=zh-CN" Escape
answer "asking alert lang=zh-CN" Return
wait_for_line "$log" "QS-DIALOG answered alert" "$app" 30 || fail "the alert was not answered"
kill -TERM "$app"
wait "$app" || fail "the program ended with status $?"

expected="answered confirm=true lang=en
answered confirm=false lang=zh-CN
answered alert lang=zh-CN"
seen=$(sed -n 's/.*QS-DIALOG \(answered .*\)/\1/p' "$log")
[ "$seen" = "$expected" ] || fail "the page saw: $seen"
echo "script dialogs: titled Quillspire, answered from the keyboard, in the page's language"
