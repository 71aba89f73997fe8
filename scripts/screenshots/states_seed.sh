#!/usr/bin/env bash
# The data of the states screenshots (states-window.sh), made before the window starts through
# the core's own commands (INVOKE) in XDG_DATA_HOME: `notes` imports Pride and Prejudice (the
# text book) with two notes in its first chapter and damages the stored text of one, so the
# core answers it as unreadable; `newer-library` leaves a library file of a newer program,
# which the window shows as its library error screen.
set -euo pipefail
app_dir=$XDG_DATA_HOME/com.quillspire.app
case "$1" in
  notes)
    book=$("$INVOKE" import_book "{\"filePath\":\"$BOOKS_DIR/txt_en_pride-and-prejudice.txt\"}" 2>/dev/null |
      python3 -c 'import json,sys; print(next(json.loads(l)["ok"] for l in sys.stdin if l.startswith("{\"ok\"")))')
    for title in "A damaged note" "A note that reads well"; do
      "$INVOKE" create_note "{\"request\":{\"title\":\"$title\",\"content\":\"What the note says.\",\"book_id\":$book,\"chapter_index\":0}}" >/dev/null 2>&1
    done
    # One letter of the first note's sealed text changed: it no longer opens under the key.
    python3 - "$app_dir/library.db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
sealed = db.execute("SELECT content FROM notes WHERE title = 'A damaged note'").fetchone()[0]
changed = sealed[:12] + ("B" if sealed[12] != "B" else "C") + sealed[13:]
db.execute("UPDATE notes SET content = ? WHERE title = 'A damaged note'", (changed,))
db.commit()
PY
    ;;
  newer-library)
    mkdir -p "$app_dir"
    # A library file's header recording layout 99 (offset 60, big-endian).
    python3 - "$app_dir/library.db" <<'PY'
import struct, sys
header = bytearray(100)
header[0:16] = b"SQLite format 3\0"
header[60:64] = struct.pack(">I", 99)
open(sys.argv[1], "wb").write(header)
PY
    ;;
  *)
    echo "usage: states_seed.sh notes|newer-library" >&2
    exit 2
    ;;
esac
