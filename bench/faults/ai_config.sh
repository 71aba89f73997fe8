#!/usr/bin/env bash
# Fault cases of the AI configuration and its answers: update_ai_config killed (SIGKILL) or
# failed (EIO) at each of its writes, one by one, by strace's fault injection; a library an
# older version left with two active rows; and a 16 MB answer nested millions of levels deep
# from a fake provider on 127.0.0.1, with the harness's peak memory (/usr/bin/time) beside
# that of a small answer, measured in turns.
# Usage: bench/faults/ai_config.sh [BUILD]   (prints one table row per case)
set -uo pipefail
source "$(dirname "$0")/harness.bash"
command -v strace >/dev/null || { echo "ai_config.sh: strace is needed" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "ai_config.sh: /usr/bin/time is needed" >&2; exit 2; }

config() { # ID PLATFORM MODEL KEY BASE_URL
  printf '{"config":{"id":%s,"platform":"%s","api_key":"%s","base_url":%s,"model":"%s","temperature":0.7,"max_tokens":100,"is_active":true}}' \
    "$1" "$2" "$4" "$5" "$3"
}
SAVE_OPENAI=$(config 1 openai o-model o-key null)

# The settings as stored: the active platforms, and the openai row's model and key.
settings() {
  sqlite3 "$DB" "SELECT ifnull(group_concat(platform), 'none') FROM ai_config WHERE is_active = 1;
                 SELECT model || ' ' || (api_key IS NOT NULL) FROM ai_config WHERE id = 1;" |
    paste -sd' '
}

# A library where google is the active configuration, kept as the template of every run.
fresh_library
call update_ai_config "$(config 3 google g-model g-key null)" >/dev/null
TEMPLATE=$DATA
OLD_STATE="google gpt-3.5-turbo 0"
NEW_STATE="openai o-model 1"

# from_template: a fresh copy of the template library.
from_template() {
  fresh_library
  mkdir -p "$DATA"
  cp -a "$TEMPLATE/." "$DATA/"
}

# The writes one save makes, by system call.
from_template
strace -f -qq -o "$FAULT_WORK/trace" -e trace=write,pwrite64,fsync,fdatasync,ftruncate \
  "$INVOKE" update_ai_config "$SAVE_OPENAI" >/dev/null 2>&1
declare -A WRITES
for syscall in write pwrite64 fsync fdatasync ftruncate; do
  WRITES[$syscall]=$(grep -cE "^[0-9]+ +$syscall\(" "$FAULT_WORK/trace")
done

# inject_each FAULT: the save run once per write with FAULT (signal=KILL or error=EIO) at it.
inject_each() {
  local fault=$1 runs=0 kept=0 saved=0 answered_ok=0 answered_error=0 lost=() syscall n state answer
  for syscall in "${!WRITES[@]}"; do
    for ((n = 1; n <= WRITES[$syscall]; n++)); do
      from_template
      answer=$(strace -f -qq -o /dev/null -e trace="$syscall" -e inject="$syscall:$fault:when=$n" \
        "$INVOKE" update_ai_config "$SAVE_OPENAI" 2>/dev/null | head -c 200)
      runs=$((runs + 1))
      [[ $answer == *'"ok"'* ]] && answered_ok=$((answered_ok + 1))
      [[ $answer == *'"error"'* ]] && answered_error=$((answered_error + 1))
      [ "$(sqlite3 "$DB" 'PRAGMA integrity_check')" = ok ] || lost+=("integrity at $syscall #$n")
      state=$(settings)
      if [ "$state" = "$OLD_STATE" ]; then
        kept=$((kept + 1))
        [[ $answer == *'"ok"'* ]] && lost+=("answered saved but not saved at $syscall #$n")
      elif [ "$state" = "$NEW_STATE" ]; then
        saved=$((saved + 1))
      else
        lost+=("'$state' at $syscall #$n")
      fi
    done
  done
  local loss=""
  if [ "${#lost[@]}" -gt 0 ]; then
    local IFS=';'
    loss="LOST: ${lost[*]:0:3}$([ "${#lost[@]}" -gt 3 ] && echo " and $((${#lost[@]} - 3)) more")"
  fi
  row "update_ai_config, $fault at each of its $runs writes" \
    "answered: $answered_ok saved, $answered_error errors; stored: $kept the old settings, $saved the new" "$loss"
}

inject_each signal=KILL
inject_each error=EIO

# A fake provider on 127.0.0.1: POST /CASE/v1/chat/completions answers the body of CASE.
cat >"$FAULT_WORK/provider.py" <<'EOF'
import http.server, sys

answer = '{"choices":[{"message":{"content":"%s"}}]'
size = 16_000_000
head = answer % "答案" + ',"x":'
levels = (size - len(head.encode())) // 2
bodies = {
    "small": (answer % "答案" + "}").encode(),
    "arrays": (head + "[" * levels + "]" * levels + "}").encode(),
    "objects": (head + '{"k":' * (levels // 3) + "0" + "}" * (levels // 3) + "}").encode(),
    "first": (answer % "first" + "}").encode(),
    "second": (answer % "second" + "}").encode(),
}

class Provider(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        self.rfile.read(int(self.headers.get("Content-Length", "0")))
        body = bodies[self.path.split("/")[1]]
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass

server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Provider)
print(server.server_address[1], flush=True)
server.serve_forever()
EOF
coproc PROVIDER { exec python3 "$FAULT_WORK/provider.py"; }
read -r PORT <&"${PROVIDER[0]}"
trap 'kill "$PROVIDER_PID" 2>/dev/null; rm -rf "$FAULT_WORK"' EXIT
base() { printf '"http://127.0.0.1:%s/%s/v1"' "$PORT" "$1"; }
EXPLAIN='{"selectedText":"词","bookId":1,"chapterIndex":0}'

# Two active rows, as an older version left them when stopped between its two statements:
# the user last chose openai-cn (saved after openai).
fresh_library
call update_ai_config "$(config 1 openai m k "$(base first)")" >/dev/null
call update_ai_config "$(config 4 openai-cn m k "$(base second)")" >/dev/null
sqlite3 "$DB" "UPDATE ai_config SET is_active = 1,
                 updated_at = CASE id WHEN 4 THEN '2024-05-02 10:00:00' ELSE '2024-05-01 10:00:00' END
               WHERE id IN (1, 4)"
listed=$(call get_ai_configs | python3 -c '
import json, sys
rows = json.loads(sys.stdin.read()[3:])
print(",".join(r["platform"] for r in rows if r["is_active"]))')
sent_to=$(call explain_text "$EXPLAIN")
row "library left with two active rows (openai-cn saved last)" \
  "listed active: $listed; the text went to: $([ "$(field '' <<<"$sent_to")" = second ] && echo openai-cn || echo "openai ($(seen "$sent_to"))")" \
  "$([ "$(field '' <<<"$sent_to")" = second ] || echo "LOST: the text went to the provider the user left")"

# Peak memory of one explanation whose answer is CASE (kibibytes), and the answer.
fresh_library
explain_peak() {
  call update_ai_config "$(config 1 openai m k "$(base "$1")")" >/dev/null
  /usr/bin/time -f '%M' -o "$FAULT_WORK/peak" "$INVOKE" explain_text "$EXPLAIN" \
    >"$FAULT_WORK/answer" 2>/dev/null
  ANSWER=$(python3 -c 'import json,sys; l=json.load(open(sys.argv[1])); print(l.get("ok", "error: " + str(l.get("error"))))' "$FAULT_WORK/answer" 2>/dev/null || echo "no answer")
  PEAK=$(cat "$FAULT_WORK/peak")
}
declare -A PEAKS ANSWERS
for round in 1 2 3; do
  for body in small arrays objects; do
    explain_peak "$body"
    PEAKS[$body]+="$PEAK "
    ANSWERS[$body]=$ANSWER
  done
done 2>/dev/null
median_mib() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { printf "%.0f", v[int((NR + 1) / 2)] / 1024 }'; }
small=$(median_mib <<<"${PEAKS[small]}")
for body in arrays objects; do
  peak=$(median_mib <<<"${PEAKS[$body]}")
  row "16 MB answer nested deep ($body)" \
    "$(seen "${ANSWERS[$body]}"); peak $peak MiB (small answer $small MiB, +$((peak - small)) MiB, median of 3)" \
    "$([ "${ANSWERS[$body]}" = 答案 ] || echo "LOST: the answer")"
done
exit 0
