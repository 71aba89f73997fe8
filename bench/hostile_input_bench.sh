#!/usr/bin/env bash
# Hostile input: the four generated hostile EPUBs, each imported into a new library (time,
# peak memory, outcome, chapters stored against the table-of-contents entries, library size,
# the largest chapter read back), and JSON arguments nested 100,000 deep sent to the harness
# and to the test bridge. Goals: the library grows with the book, not with its entries; no
# chapter dropped silently; memory a small multiple of the largest item; a clear error for
# deep arguments, never a crash.
#
# Usage: bench/hostile_input_bench.sh   (env: DEPTH=100000, QS_BENCH_BOOKS)
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
bench_start hostile_input_bench
need python3 /usr/bin/time
need_build "$INVOKE" "$BUILD/quillspire-bridge"
bench_books hostile_toc700.epub hostile_toc250.epub hostile_spine60.epub hostile_spine15.epub
depth=${DEPTH:-100000}

echo "== hostile EPUBs"
for entry in hostile_toc700.epub:700 hostile_toc250.epub:250 hostile_spine60.epub:1 hostile_spine15.epub:1; do
  python3 "$BENCH_PY/epub_probe.py" "$INVOKE" "$WORK/${entry%%:*}" "${entry##*:}" "$BOOKS/${entry%%:*}"
  rm -rf "${WORK:?}/${entry%%:*}"
done

echo "== arguments nested $depth deep"
python3 -c "import sys; d = int(sys.argv[1]); sys.stdout.write('{\"deep\":' + '[' * d + ']' * d + '}')" "$depth" >"$WORK/deep.json"
# Through standard input: an argument this long is over the kernel's limit for one argument.
{ printf '{"id":1,"cmd":"get_tags","args":'; cat "$WORK/deep.json"; printf '}\n'; } >"$WORK/deep-call.json"
status=0
# (the shell's own line about a crash is left out: the status says it)
{ XDG_DATA_HOME=$WORK/deep "$INVOKE" --batch <"$WORK/deep-call.json" >"$WORK/out" 2>"$WORK/err"; } 2>/dev/null ||
  status=$?
echo "harness: exit status $status$( ((status > 128)) && echo " (killed by signal $((status - 128)))"); answer: $(head -c 120 "$WORK/out")"

# The bridge runs under a subshell that records its status (and keeps the shell's own line
# about a crash out of the output).
(
  XDG_DATA_HOME=$WORK/deep "$BUILD/quillspire-bridge" --port 0 >"$WORK/bridge.out" 2>"$WORK/bridge.err" &
  echo $! >"$WORK/bridge.pid"
  wait $! && echo 0 >"$WORK/bridge.status" || echo $? >"$WORK/bridge.status"
) 2>/dev/null &
watcher=$!
for _ in $(seq 100); do grep -q listening "$WORK/bridge.out" 2>/dev/null && break; sleep 0.1; done
url=$(sed -n 's/listening on \(.*\)/\1/p' "$WORK/bridge.out")
answer=$(python3 - "${url}__ipc" "$WORK/deep.json" <<'PY' 2>/dev/null || true
import sys, urllib.request
body = b'{"cmd":"get_tags","args":' + open(sys.argv[2], "rb").read() + b"}"
request = urllib.request.Request(sys.argv[1], body, {"Content-Type": "application/json"})
print(urllib.request.urlopen(request, timeout=30).read()[:120].decode())
PY
)
sleep 0.5
if [ -e "$WORK/bridge.status" ]; then
  status=$(cat "$WORK/bridge.status")
  echo "bridge: ended with status $status$( ((status > 128)) && echo " (killed by signal $((status - 128)))"); answer: ${answer:-none}"
else
  echo "bridge: still running; answer: ${answer:-none}"
  kill "$(cat "$WORK/bridge.pid")"
fi
wait "$watcher" || true
