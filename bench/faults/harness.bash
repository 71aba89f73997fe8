# Sourced by the fault cases of the note key and the AI configuration (not a case itself):
# the harness of the build folder $1, fresh data folders under one work folder removed on
# exit, one call's answer, and the stored texts of a library to compare.

FAULT_BUILD=${1:-build}
INVOKE=$FAULT_BUILD/quillspire-invoke
if [ ! -x "$INVOKE" ]; then
  echo "$(basename "$0"): no $INVOKE (build it first)" >&2
  exit 2
fi
for tool in python3 sqlite3; do
  command -v "$tool" >/dev/null || { echo "$(basename "$0"): $tool is needed" >&2; exit 2; }
done
FAULT_WORK=$(mktemp -d "${TMPDIR:-/tmp}/qs-faults.XXXXXX")
trap 'rm -rf "$FAULT_WORK"' EXIT

# fresh_library: a new, empty data folder; sets XDG_DATA_HOME, DATA, DB and KEY.
fresh_library() {
  export XDG_DATA_HOME
  XDG_DATA_HOME=$(mktemp -d -p "$FAULT_WORK")
  DATA=$XDG_DATA_HOME/com.quillspire.app
  DB=$DATA/library.db
  KEY=$DATA/encryption.key
}

# call NAME [ARGS_JSON]: one call's answer as "ok JSON" or "error TEXT" (its events dropped).
call() {
  local args=${2:-'{}'}
  "$INVOKE" "$1" "$args" 2>/dev/null | python3 -c '
import json, sys
answer = "none"
for line in sys.stdin:
    line = json.loads(line)
    if "ok" in line:
        answer = "ok " + json.dumps(line["ok"], ensure_ascii=False)
    elif "error" in line:
        answer = "error " + line["error"]
print(answer)'
}

# field JSON_PATH: reads "ok JSON" on standard input and prints the value at the path
# (Python subscripts, e.g. [0]["content"]), or "-" when the answer is an error.
field() {
  python3 -c '
import json, sys
answer = sys.stdin.read().strip()
if not answer.startswith("ok "):
    print("-")
else:
    value = eval("v" + sys.argv[1], {"v": json.loads(answer[3:])})
    print(value if isinstance(value, str) else json.dumps(value, ensure_ascii=False))' "$1"
}

# seen ANSWER: how an answer shows, in a few words (an error's path shortened to its file).
seen() {
  local answer=$1
  answer=${answer//$DATA\//}
  if [ "${#answer}" -gt 60 ]; then answer="${answer:0:60}…"; fi
  printf '%s' "$answer"
}

# stored_texts: every stored byte of the notes and API keys, to compare before and after.
stored_texts() {
  sqlite3 "$DB" "SELECT id, title, quote(content), quote(highlighted_text), updated_at,
                   quote(deleted_at) FROM notes ORDER BY id;
                 SELECT platform, quote(api_key), is_active, model FROM ai_config ORDER BY id;"
}

# row CASE SEES LOSS: one line of the table; an empty LOSS is "nothing lost".
row() {
  printf '| %s | %s | %s |\n' "$1" "$2" "${3:-nothing lost}"
}
