#!/usr/bin/env bash
# Screenshots of the analytics dashboard in the real window, with data: both languages, both
# themes, at the window's default size (1400 x 900) and its minimum (800 x 600). Each size gets
# its own virtual screen of exactly that size with openbox, and the page puts the window in
# full screen, so the page fills the picture. Needs build/quillspire. Not a test: the pictures
# are for looking at, in build/screenshots/analytics/ (or the folder given as $1).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

if [ "${1:-}" != "--inside" ]; then
  out=${1:-$root/build/screenshots/analytics}
  mkdir -p "$out"
  out=$(cd "$out" && pwd)
  corpus=$(cd "${QUILLSPIRE_CORPUS:-$root/tests/fixtures/books}" && pwd)
  for size in 1400x900 800x600; do
    work=$(mktemp -d)
    timeout 180 xvfb-run -a -s "-screen 0 ${size}x24" bash "$0" --inside "$work" "$out" "$corpus"
    rm -rf "$work"
  done
  echo "pictures in $out"
  exit 0
fi

work=$2
out=$3
corpus=$4
export XDG_DATA_HOME=$work/data
mkdir -p "$XDG_DATA_HOME"
openbox >/dev/null 2>&1 &
wm=$!
children=("$wm")
cleanup() { for pid in "${children[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT
sleep 0.5

hook=$work/hook.js
log=$work/window.log
{ printf 'const QS_CORPUS = %s;\n' "$(node -e 'console.log(JSON.stringify(process.argv[1]))' "$corpus")"
  cat "$root/scripts/screenshots/analytics_hook.js"; } >"$hook"
QUILLSPIRE_TEST_HOOK=$hook "$root/build/quillspire" >"$log" 2>&1 &
app=$!
children+=("$app")

# Takes each picture the page asks for, until it says it is done (or fails, or 150 s pass).
taken=0
for _ in $(seq 1500); do
  mapfile -t shots < <(sed -n 's/.*QS-SHOT take \(.*\)$/\1/p' "$log")
  while [ "$taken" -lt "${#shots[@]}" ]; do
    import -window root "$out/analytics-${shots[$taken]}.png"
    echo "$out/analytics-${shots[$taken]}.png"
    taken=$((taken + 1))
  done
  if grep -q "QS-SHOT \(done\|error\)" "$log" || ! kill -0 "$app" 2>/dev/null; then break; fi
  sleep 0.1
done
grep "QS-SHOT \(date-input-type\|layout\|error\)" "$log" || true
if ! grep -q "QS-SHOT done" "$log"; then
  echo "the page did not finish its walk; its log:" >&2
  cat "$log" >&2
  exit 1
fi
