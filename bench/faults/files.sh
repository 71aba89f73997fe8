#!/usr/bin/env bash
# Fault cases of the files: the library cut short under a running session, a library of a
# newer program's layout, a read-only library file and data directory (as an unprivileged
# user: root writes anyway), an EPUB with a 40 MB cover, and a pipe named like a book.
# Usage: bench/faults/files.sh BUILD
set -euo pipefail
source "$(dirname "$0")/common.sh"
books en_19mb.txt en_1mb.txt

# A session that has read and written, then the library file is cut to 64 KiB beneath it.
new_home
python3 - "$INVOKE" "$XDG_DATA_HOME" "$BOOKS/en_19mb.txt" <<'PY'
import os, sys
from harness import Harness, library_path
from faults import row
invoke, home, book = sys.argv[1:]
h = Harness(invoke, home)
book_id = h.call("import_book", {"filePath": book})["ok"]
h.wait_for(lambda: book_id in h.import_outcomes(), 600)
h.call("create_note", {"request": {"title": "t", "content": "written before the cut"}})
chapters = h.call("get_book_details", {"id": book_id})["ok"]
os.truncate(library_path(home), 64 * 1024)
calls = [("get_books", {}), ("get_book_details", {"id": book_id}), ("get_notes", {}),
         ("get_chapter_content", {"bookId": book_id, "chapterId": int(chapters[-1]["id"])}),
         ("create_note", {"request": {"title": "after"}})]
answers = [h.call(cmd, args, timeout=60) for cmd, args in calls]
status = h.finish(60)
errors = sorted({a["error"] for a in answers if a and "error" in a})
lost = [] if status == 0 else [f"the program ended with status {status}"]
failed = [a for a in answers if a and "error" in a]
told = "every call" if len(failed) == len(calls) else f"{len(failed)} of {len(calls)} calls"
seen = (f"{told} after the cut answers \"{' / '.join(errors) or 'no error'}\"; the program goes "
        f"on and exits 0" if status == 0 else f"the program is killed (status {status})")
row("the library file cut to 64 KiB under a session (the cut itself takes the rest)", seen, lost)
PY

# A library a newer program made (its layout recorded as 99).
new_home
"$INVOKE" get_tags >/dev/null 2>&1
sqlite3 "$LIBRARY" "INSERT INTO tags (name) VALUES ('kept'); PRAGMA user_version = 99"
before=$(sha256sum "$LIBRARY" | cut -d' ' -f1)
answer=$(invoke get_tags)
after=$(sha256sum "$LIBRARY" | cut -d' ' -f1)
left=$(cd "$(dirname "$LIBRARY")" && ls library.db-* 2>/dev/null | tr '\n' ' ' || true)
lost=""
[ "$before" = "$after" ] || lost="the library's bytes changed"
[ -z "$left" ] || lost="${lost:+$lost; }files left beside it: $left"
row "a library of a newer layout (user_version 99)" "every call answers $answer; the file is byte-identical" "$lost"

# A library with a book and a note, made read-only by its owner: the file, then the folder.
for what in file folder; do
  new_home
  as_owner=$(as_unprivileged_user "$INVOKE")
  python3 - "$as_owner" "$XDG_DATA_HOME" "$BOOKS/en_1mb.txt" "$what" <<'PY'
import hashlib, os, sys
from harness import Harness, library_path
from faults import row
invoke, home, book, what = sys.argv[1:]
h = Harness(invoke, home)
book_id = h.call("import_book", {"filePath": book})["ok"]
h.wait_for(lambda: book_id in h.import_outcomes(), 600)
h.call("create_note", {"request": {"title": "t", "content": "a thought"}})
h.finish()
library = library_path(home)
folder = os.path.dirname(library)
os.chmod(library if what == "file" else folder, 0o400 if what == "file" else 0o500)
modes = (os.stat(folder).st_mode & 0o777, os.stat(library).st_mode & 0o777)
digest = hashlib.sha256(open(library, "rb").read()).hexdigest()
h = Harness(invoke, home)
books = h.call("get_books")
chapters = h.call("get_book_details", {"id": book_id})
notes = h.call("get_notes")
writes = [h.call("create_note", {"request": {"title": "new"}}),
          h.call("save_reading_progress", {"bookId": book_id, "chapterIndex": 1, "scrollOffset": 0}),
          h.call("import_book", {"filePath": book + ".missing"})]
h.finish()
lost = []
if not (books.get("ok") and chapters.get("ok") and notes.get("ok")
        and notes["ok"][0]["content"] == "a thought"):
    lost.append(f"reading: {books} {str(chapters)[:80]} {str(notes)[:80]}")
if (os.stat(folder).st_mode & 0o777, os.stat(library).st_mode & 0o777) != modes:
    lost.append("the permissions were changed")
if hashlib.sha256(open(library, "rb").read()).hexdigest() != digest:
    lost.append("the library was written")
os.chmod(folder, 0o700)
seen = (f"books, chapters and notes are read; create_note answers \"{writes[0].get('error', 'saved')}\", "
        f"save_reading_progress \"{writes[1].get('error', 'saved')}\"")
row(f"a read-only library {what} (0{modes[0 if what == 'folder' else 1]:o}), unprivileged user",
    seen, lost)
PY
done

# An EPUB of about 40 KB whose cover image is 40 MB (of zeros, which compress well).
new_home
python3 - "$INVOKE" "$XDG_DATA_HOME" "$CASE_DIR/cover.epub" <<'PY'
import json, os, sys
from epub_writer import Epub, xhtml
from harness import Harness, query
from faults import row
invoke, home, path = sys.argv[1:]
book = Epub("Covered", "A. Writer", "urn:cover")
book.add("c1", "c1.xhtml", "application/xhtml+xml", xhtml("One", "<p>text</p>"), in_spine=True)
book.add_cover(b"\0" * (40 << 20))
book.write(path)
h = Harness(invoke, home)
book_id = h.call("import_book", {"filePath": path})["ok"]
h.wait_for(lambda: book_id in h.import_outcomes(), 600)
call_id = h.send("get_books")
h.finish()
# The warning follows the event that says "completed": read once the session has ended.
warnings = [e["payload"]["error"] for _, e in h.events if e["event"] == "import-error"]
answer = h.answers[call_id][1]
size = len(json.dumps(answer, ensure_ascii=False).encode())
status = query(home, "SELECT parse_status FROM books")[0][0]
lost = [] if status == "completed" and answer["ok"][0]["title"] == "Covered" else ["the book"]
row("an EPUB of %d KB with a 40 MB cover" % (os.path.getsize(path) // 1024),
    f"the book is {status}, "
    f"{'with' if answer['ok'][0]['cover_image'] else 'without'} its cover, with the warning "
    f"\"{warnings[0] if warnings else 'none'}\"; get_books answers {size} bytes", lost)
PY

# A pipe named like a book.
new_home
mkfifo "$CASE_DIR/x.txt"
start=$EPOCHREALTIME
answer=$(timeout 30 "$INVOKE" import_book "{\"filePath\":\"$CASE_DIR/x.txt\"}" 2>/dev/null | tail -1) || answer="no answer: the program hangs"
seconds=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
row "a pipe named x.txt given to import_book" "$answer; the program exits after ${seconds} s" ""
