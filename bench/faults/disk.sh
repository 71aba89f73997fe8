#!/usr/bin/env bash
# Fault cases of the disk: how much room the library's files take while the generated 19 MB
# text is stored (their peak against the finished library; goal <= 1.25), and a small disk
# that fills during that store (a memory file system in a mount namespace of this case's own:
# root only), with notes written before and after it in the same session.
# Usage: bench/faults/disk.sh BUILD
set -euo pipefail
source "$(dirname "$0")/common.sh"
books en_19mb.txt

new_home
read -r peak final wal seconds status < <(python3 "$BENCH_ROOT/bench/lib/disk_peak.py" "$INVOKE" "$XDG_DATA_HOME" "$BOOKS/en_19mb.txt")
awk -v p="$peak" -v f="$final" -v w="$wal" -v s="$status" 'BEGIN {
  printf "| storing the 19 MB text: room taken | the library files peak at %.1f MB (log %.1f MB) for a %.1f MB library: %.2f x (goal <= 1.25); the book %s | %s |\n",
    p / 1e6, w / 1e6, f / 1e6, p / f, s, (s == "completed") ? "nothing lost" : "LOST: the book" }'

if [ "$(id -u)" -ne 0 ]; then
  row "a small disk fills during a store" "not run: mounting a small disk needs root" ""
  exit 0
fi
new_home
unshare --mount --propagation private bash -c '
  mount -t tmpfs -o size=20m tmpfs "$XDG_DATA_HOME" || exit 3
  python3 - "$1" "$XDG_DATA_HOME" "$2" <<'"'"'PY'"'"'
import sys
from harness import Harness, query
from faults import row
invoke, home, book = sys.argv[1:]
h = Harness(invoke, home)
before = h.call("create_note", {"request": {"title": "before", "content": "written first"}})
book_id = h.call("import_book", {"filePath": book})["ok"]
h.wait_for(lambda: book_id in h.import_outcomes(), 600)
outcome = h.import_outcomes()[book_id]
after = h.call("create_note", {"request": {"title": "after", "content": "written after"}})
notes = h.call("get_notes")
h.finish()
status, chapters, blocks, integrity = query(home, "SELECT (SELECT parse_status FROM books), "
    "(SELECT COUNT(*) FROM chapters), (SELECT COUNT(*) FROM blocks), "
    "(SELECT group_concat(integrity_check) FROM pragma_integrity_check)")[0]
lost = []
if "ok" not in before or len(notes.get("ok", [])) != 2:
    lost.append(f"notes: {len(notes.get('ok', []))} of 2")
if "ok" not in after:
    lost.append("the note after the failure: " + after.get("error", "?"))
if not outcome.startswith("completed") and (chapters or blocks):
    lost.append(f"room: {chapters} chapters and {blocks} blocks of the failed book left")
if integrity != "ok":
    lost.append("integrity: " + integrity)
row("a 20 MB disk fills while the 19 MB text is stored",
    f"the import ends \"{outcome}\"; a note written after it in the same session is kept",
    lost)
PY
' bash "$INVOKE" "$BOOKS/en_19mb.txt"
